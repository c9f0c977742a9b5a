// The file-name rules of a DOS program on a case-sensitive POSIX file system:
// how names fold to small letters, when two names are the same name, what a
// wildcard pattern matches, and the directory search that lists the matches.
// Names are byte strings; this layer knows no terminal and no image format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// name in small letters: A..Z and the eight code page 437 capitals that have
// a small letter in the code page (C cedilla, A diaeresis, A ring, E acute,
// AE, O diaeresis, U diaeresis, N tilde) become it; every other byte stays.
std::string FoldName(std::string_view name);

// Whether a and b are the same name when case is not looked at.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// `?` matches one character, `*` any run (also an empty one), letters match
// without regard to case, as SameNameIgnoringCase sees it. A pattern ending in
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
