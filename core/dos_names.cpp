// DOS file-name rules. One fold serves every comparison (the case-blind
// lookup, the wildcard match, the transfer tool's arguments), so a name that
// one of them finds the others find too. The directory is read with readdir
// and every entry checked with stat, so a symbolic link counts as what it
// points to.
#include "core/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/host_files.h"

namespace vorn {

namespace {

// The code page 437 capitals that have a small letter in the code page.
constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kCodePageCapitals{{
    {128, 135},  // C cedilla
    {142, 132},  // A diaeresis
    {143, 134},  // A ring
    {144, 130},  // E acute
    {146, 145},  // AE ligature
    {153, 148},  // O diaeresis
    {154, 129},  // U diaeresis
    {165, 164},  // N tilde
}};

char FoldNameChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte - 'A' + 'a');
  for (const auto& [capital, small] : kCodePageCapitals) {
    if (byte == capital) return static_cast<char>(small);
  }
  return c;
}

// Glob matching with backtracking to the last star: linear in practice and
// never recursive, so a long pattern of stars cannot blow the stack.
bool MatchPlain(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldNameChar(pattern[p]) == FoldNameChar(name[n]))) {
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

std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldNameChar(c);
  return folded;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
  }
  return true;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchPlain(pattern, name)) return true;
  constexpr std::string_view kAnyExtension = ".*";
  if (pattern.ends_with(kAnyExtension) && name.find('.') == std::string_view::npos) {
    return MatchPlain(pattern.substr(0, pattern.size() - kAnyExtension.size()), name);
  }
  return false;
}

std::vector<std::string> SearchDirectory(std::string_view pattern) {
  std::vector<std::string> names;
  std::string directory = ".";
  std::string_view namePattern = pattern;
  if (const std::size_t slash = pattern.rfind('/'); slash != std::string_view::npos) {
    directory = ResolveExistingName(std::string(pattern.substr(0, slash + 1)));
    namePattern = pattern.substr(slash + 1);
  }
  if (namePattern.empty()) return names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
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
