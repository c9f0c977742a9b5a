// The directory search of a DOS program, on a POSIX file system: the names of
// the regular files (hidden ones too, no directories) that a wildcard pattern
// matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// `?` matches one character, `*` any run (also an empty one), letters match
// without regard to case (ASCII). A pattern ending in ".*" also matches the
// name without that ending, so "*.*" matches every name and "GERMAN.*" finds
// GERMAN. Everything up to the last "/" is the directory searched (else the
// current one); the names given back are bare names, sorted by byte order.
// A directory that is missing or cannot be read gives no names.
std::vector<std::string> SearchDirectory(std::string_view pattern);

// The name part of the match alone, for testing and for callers that list
// names themselves.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace vorn
