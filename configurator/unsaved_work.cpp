// SPDX-License-Identifier: MIT
// The save of unsaved work at an end without the question, and the look at
// the disk before F6 overwrites a file. Only files and names here: the run
// decides when, main says where the work went.
#include "configurator/unsaved_work.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/filter_image.h"
#include "core/host_files.h"

namespace vorn {

namespace {

// Enough for any folder: a name that takes this many tries is not to be had.
constexpr int kMaxCandidates = 1000;
// The mode of a save whose COM file is gone: the owner's alone.
constexpr mode_t kOwnerOnly = 0600;

bool TakesNewFiles(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

// The first candidate not taken, for a file beside base.
std::string FirstFree(const std::string& base) {
  for (int n = 0; n < kMaxCandidates; ++n) {
    std::string path = UnsavedWorkCandidate(base, n);
    if (!EntryExists(path)) return path;
  }
  return {};
}

// The image bytes exactly as F6 writes them: the image with the document's
// fields patched in, its first length bytes.
std::string ImageBytes(const Document& document) {
  FilterImage image = document.image;
  if (!PatchFilterImage(image, document.contents)) return {};
  return std::string(image.bytes.begin(), image.bytes.begin() + image.length);
}

// Tries the candidates for base in turn. false with the error when the
// folder takes no new file (no name at all is free counts so too).
bool TryBeside(const std::string& base, const std::string& bytes, mode_t mode,
               std::optional<gid_t> group, UnsavedWorkSave& save) {
  int error = 0;
  for (int n = 0; n < kMaxCandidates; ++n) {
    save.path = UnsavedWorkCandidate(base, n);
    switch (CreateNewFile(save.path, bytes, mode, &error, group)) {
      case CreateResult::Created:
        save.written = true;
        return true;
      case CreateResult::Exists:
        continue;
      case CreateResult::CannotCreate:
      case CreateResult::WriteError:
        save.reason = std::strerror(error);
        return false;
    }
  }
  save.reason = std::strerror(EEXIST);
  return false;
}

std::int64_t Nanoseconds(const struct timespec& t) {
  constexpr std::int64_t kPerSecond = 1000000000;
  return static_cast<std::int64_t>(t.tv_sec) * kPerSecond + t.tv_nsec;
}

}  // namespace

std::string UnsavedWorkCandidate(const std::string& base, int n) {
  return n == 0 ? base + ".save" : base + ".save." + std::to_string(n);
}

std::string UnsavedWorkName(const std::string& hostName, const std::string& home) {
  if (hostName.empty()) return {};
  if (TakesNewFiles(FolderOf(hostName))) return FirstFree(hostName);
  if (home.empty()) return {};
  return FirstFree(JoinPath(home, BaseNameOf(hostName)));
}

UnsavedWorkSave SaveUnsavedWork(const Document& document, const std::string& home) {
  UnsavedWorkSave save;
  const std::string& hostName = document.imageFile.hostName;
  const std::string bytes = ImageBytes(document);
  if (hostName.empty() || bytes.empty()) {
    save.reason = std::strerror(ENOENT);
    return save;
  }
  // The COM file's permissions, and its group, to which its group bits speak.
  struct stat original;
  const bool found = stat(hostName.c_str(), &original) == 0;
  const mode_t mode = found ? original.st_mode & 0777 : kOwnerOnly;
  const std::optional<gid_t> group = found ? std::optional<gid_t>(original.st_gid) : std::nullopt;
  if (TryBeside(hostName, bytes, mode, group, save)) return save;
  if (home.empty()) return save;
  TryBeside(JoinPath(home, BaseNameOf(hostName)), bytes, mode, group, save);
  return save;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : std::string();
}

FileOnDisk LookAtFile(const std::string& hostName) {
  FileOnDisk file;
  struct stat st;
  if (stat(hostName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return file;
  if (ReadFileBytes(hostName, kMaxImageBytes, file.bytes) != FileReadResult::Read) return file;
  file.hostName = hostName;
  file.size = static_cast<std::int64_t>(st.st_size);
  file.modified = Nanoseconds(st.st_mtim);
  return file;
}

bool ChangedOnDisk(const FileOnDisk& seen) {
  const FileOnDisk now = LookAtFile(seen.hostName);
  return now.hostName.empty() || now.size != seen.size || now.modified != seen.modified ||
         now.bytes != seen.bytes;
}

bool SameFile(const std::string& a, const std::string& b) {
  char* realA = realpath(a.c_str(), nullptr);
  char* realB = realpath(b.c_str(), nullptr);
  const bool same = realA != nullptr && realB != nullptr && std::strcmp(realA, realB) == 0;
  std::free(realA);
  std::free(realB);
  return same;
}

}  // namespace vorn
