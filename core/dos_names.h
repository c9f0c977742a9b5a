// SPDX-License-Identifier: MIT
// The file-name rules of a DOS program on a case-sensitive POSIX file system:
// how names fold to small letters, when two names are the same name, what a
// wildcard pattern matches, and when a default extension is added. Rules on
// names alone: it knows no file system, no terminal and no image format.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace vorn
