// SPDX-License-Identifier: MIT
// A file's name between the user and the file system, and the one resolver
// that finds the file it names. What the file system holds is text in the
// locale's encoding; what vornedit shows and takes typed is text of its
// display code page, where a character that page lacks shows as a stand-in;
// what vornship holds is its argument folded. Names cross between the code
// page and the locale only here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/code_page.h"

namespace vorn {

// What a name shows where the display code page lacks one of its characters
// (and, in the file listing, where it holds a control code): the small
// square, code 0xFE in every DOS code page the programs show. It is no
// wildcard and no character that names are written with, so a name that
// shows it is never taken as a pattern nor, typed back, for another file's
// name: it stands for the character it replaced.
inline constexpr char kNameStandIn = '\xFE';

// A name that the user gave for a file.
struct FileName {
  // By its bytes, in the locale's encoding: vornship's argument as typed (with
  // ".com" where folded got it), vornedit's name from its command line.
  std::string bytes;
  // vornship: the name as the program holds it (folded, ".com" added), which
  // its messages show; empty where the program folds nothing.
  std::string folded;
  // vornedit: the name as typed and shown, text of *page; empty where the
  // program shows no name.
  std::string shown;
  const CodePage* page = nullptr;
};

// vornship's name: the argument as typed and as the program folded it.
FileName TypedName(std::string typed, std::string folded);
// vornedit's name: shown, typed in page; given, the name of the command line.
FileName ShownName(const CodePage& page, std::string shown, std::string given = {});

// The name under which to open or create the file that name gives, in the
// locale's encoding; the core's readers and writers then find it as every
// name is found (itself, else without regard to case). The first that applies:
// - shown in a page: a name the locale cannot express, or a byte name of an
//   existing file that the conversion would miss, stays as its bytes. A
//   shown name with the stand-in in it is the name of a file that shows that
//   way: where it shows the given name up to its last stand-in, those
//   characters are the given name's own and the rest is converted; else a
//   file found under the converted name; else one under its codes as bytes;
//   else the file of its folder that shows as typed (exactly, else without
//   regard to case; the first in byte order); else the converted name.
// - typed and folded: the name as typed where an entry of exactly that name
//   exists (a dangling link too), else the folded name.
std::string ResolveFileName(const FileName& name);

// The names of the files that a pattern typed in page lists (as
// SearchDirectory gives them: bare, in byte order). A stand-in in its folder
// part finds the folder as a typed name does; one in its name part matches
// the names that show the stand-in there, as they are listed.
std::vector<std::string> SearchDirectoryAsShown(const CodePage& page, std::string_view pattern);

// A name found in the file system as text of page: a character the page
// lacks shows as kNameStandIn; a name that is not valid text keeps its bytes.
std::string ShownFileName(const CodePage& page, std::string_view hostName);

// The name that an image's internal name is made from, for a file saved
// under hostName that was typed as shown in page: shown itself, or where it
// holds the stand-in, hostName as codes of page with '_' for a character the
// page lacks, as vornship makes it.
std::string InternalNameSource(const CodePage& page, std::string_view shown,
                               std::string_view hostName);

// A name in the locale's encoding as codes of page: a character the page lacks
// becomes lacking. A name that is not valid text keeps its bytes as they are.
std::string LocaleNameToCodePage(const CodePage& page, std::string_view name, char lacking);

// A name of codes of page as the locale's multibyte text. Where the locale
// cannot express it (a code undefined in page, a plain ASCII locale), the codes
// are given as they are.
std::string CodePageNameToLocale(const CodePage& page, std::string_view codes);

// The code page 437 form of name (the internal name of an image is made from
// it): each character as its code, '_' for a character that the code page
// lacks. A name that is not valid text keeps its bytes.
std::string CodePage437Name(std::string_view name);

}  // namespace vorn
