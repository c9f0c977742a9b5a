// SPDX-License-Identifier: MIT
// The file-name rules of a DOS program on a case-sensitive POSIX file system:
// how names fold to small letters, when two names are the same name, what a
// wildcard pattern matches, and the directory search that lists the matches.
// It knows no terminal and no image format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Names are text in the locale's encoding (LC_CTYPE, as setlocale left it):
// they are folded, compared and matched character by character. A name that
// is not valid text in that encoding is taken as code page 437 bytes, one
// character a byte, as a DOS program holds it.

// Whether text is plain ASCII (every byte below 0x80): the same text in every
// locale this host offers, so it needs no conversion.
bool IsAscii(std::string_view text);

// name in small letters: A..Z and the eight capitals that code page 437 has
// with their small letters (C cedilla, A diaeresis, A ring, E acute, AE,
// O diaeresis, U diaeresis, N tilde) become them; every other character stays
// exactly as it is.
std::string FoldName(std::string_view name);

// Whether a and b are the same name when case is not looked at: their folds
// are equal.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The code page 437 form of name (the internal name of an image is made from
// it): each character as its code, '_' for a character that the code page
// lacks. A name that is not valid text keeps its bytes.
std::string CodePage437Name(std::string_view name);

// When a default extension is added to a name that the user gave.
enum class ExtensionRule {
  WhenNoDot,           // the name holds no "." anywhere (a directory part included)
  WhenNoComExtension,  // ".com" occurs nowhere in the name (tested on folded names)
};

// name with extension appended when rule asks for it, else name unchanged.
std::string WithDefaultExtension(std::string name, std::string_view extension, ExtensionRule rule);

// `?` matches one character, `*` any run (also an empty one), letters match
// without regard to case, as SameNameIgnoringCase sees it; when pattern or name
// is not valid text, both are matched as code page 437 bytes. A pattern ending in
// ".*" also matches the name without that ending, so "*.*" matches every name
// and "GERMAN.*" finds GERMAN.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// The names of the regular files (hidden ones too; no directories, devices,
// FIFOs or sockets) that the name part of pattern matches, sorted by byte
// order. Everything up to the last "/" is the directory searched (else the
// current one); it is found as an existing file name is, without regard to
// case. The names given back are bare names. A directory that is missing or
// cannot be read gives no names.
std::vector<std::string> SearchDirectory(std::string_view pattern);

}  // namespace vorn
