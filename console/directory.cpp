// Directory search by wildcard. The directory is read with readdir and every
// entry is checked with stat, so a symbolic link counts as what it points to.
#include "console/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace vorn {

namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Glob matching with backtracking to the last star: linear in practice and
// never recursive, so a long pattern of stars cannot blow the stack.
bool MatchPlain(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchPlain(pattern, name)) return true;
  constexpr std::string_view kAnyExtension = ".*";
  if (pattern.size() >= kAnyExtension.size() &&
      pattern.substr(pattern.size() - 2) == kAnyExtension &&
      name.find('.') == std::string_view::npos) {
    return MatchPlain(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::vector<std::string> SearchDirectory(std::string_view pattern) {
  std::vector<std::string> names;
  std::string directory = ".";
  std::string_view namePattern = pattern;
  if (std::size_t slash = pattern.rfind('/'); slash != std::string_view::npos) {
    directory = slash == 0 ? std::string("/") : std::string(pattern.substr(0, slash));
    namePattern = pattern.substr(slash + 1);
  }
  if (namePattern.empty()) return names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesWildcard(namePattern, name)) continue;
    struct stat info {};
    if (fstatat(dirFd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vorn
