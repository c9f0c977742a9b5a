// SPDX-License-Identifier: MIT
// vornedit's file names at the edge of the file system: what the user types
// and sees is text of the display code page, what the file system holds is
// text in the locale's encoding. Messages keep the name as the user typed it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/code_page.h"

namespace vorn {

// What a name shows where the display code page lacks one of its characters
// (and, in the file listing, where it holds a control code): the small
// square, code 0xFE in every DOS code page the program shows. It is no
// wildcard and no character that names are written with, so a name that
// shows it is never taken as a pattern nor, typed back, for another file's
// name: it stands for the character it replaced.
inline constexpr char kNameStandIn = '\xFE';

// The name to open or create for a name typed in page. A name the locale
// cannot express, or a byte name of an existing file that the conversion
// would miss, stays as its bytes. A typed name with the stand-in in it is
// the name of a file that shows that way: where it shows the name given
// (given: as the file system has it, the command line's) up to its last
// stand-in, those characters are given's own and the rest is converted;
// else a file of exactly that name; else the file of its folder that shows
// as typed (exactly, else without regard to case; the first in byte order).
std::string HostFileName(const CodePage& page, std::string_view typed, std::string_view given = {});

// The names of the files that a pattern typed in page lists (as
// SearchDirectory gives them: bare, in byte order). A stand-in in its folder
// part finds the folder as a typed name does; one in its name part matches
// the names that show the stand-in there, as they are listed.
std::vector<std::string> SearchDirectoryAsShown(const CodePage& page, std::string_view pattern);

// A name found in the file system as text of page: a character the page
// lacks shows as kNameStandIn; a name that is not valid text keeps its bytes.
std::string ShownFileName(const CodePage& page, std::string_view hostName);

}  // namespace vorn
