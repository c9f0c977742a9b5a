// The file services of a DOS program on a POSIX host. A DOS file system finds
// a name whatever its case, so a name that does not exist as given is looked up
// without regard to case. Outputs are replaced through a temporary file beside
// the target, so that a failed write never leaves a cut-off file behind.
#include "core/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "core/dos_names.h"

namespace vorn {

namespace {

bool Exists(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

// The entry of directory dir whose name equals component without regard to
// case; the smallest in byte order when several do. Empty when none does.
std::string FindIgnoringCase(const std::string& dir, const std::string& component) {
  DIR* stream = opendir(dir.empty() ? "." : dir.c_str());
  if (stream == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(stream)) {
    const std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    if (!SameNameIgnoringCase(entryName, component)) continue;
    if (best.empty() || entryName < best) best = std::string(entryName);
  }
  closedir(stream);
  return best;
}

// dir joined with component, where dir is "" (the current directory), "/" or
// ends without a slash.
std::string Join(const std::string& dir, const std::string& component) {
  if (dir.empty()) return component;
  if (dir.back() == '/') return dir + component;
  return dir + "/" + component;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A regular file that grants nobody the right to write it is write-protected
// for every user, root included, as a read-only file is on a DOS disk.
bool WriteProtected(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Opens with EINTR retried.
int OpenFile(const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Follows symbolic links to the file they finally name (which need not
// exist); false on a loop or an unreadable link.
bool FollowLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size < 0 || static_cast<std::size_t>(size) >= target.size()) return false;
    const std::string link(target.data(), static_cast<std::size_t>(size));
    if (link.empty()) return false;
    path = link[0] == '/' ? link : Join(DirectoryOf(path), link);
  }
  return false;
}

// Writes bytes over an open file from its start and cuts it to their length.
// Used for targets that a rename would not replace properly.
ReplaceResult WriteInPlace(int fd, std::string_view bytes, bool regular) {
  bool ok = true;
  if (regular && ftruncate(fd, 0) != 0) ok = false;
  if (ok && !WriteAll(fd, bytes)) ok = false;
  // Devices and pipes cannot be synced; that is no failure of the write.
  if (ok && fsync(fd) != 0 && (regular || (errno != EINVAL && errno != EROFS))) ok = false;
  if (close(fd) != 0) ok = false;
  return ok ? ReplaceResult::Replaced : ReplaceResult::WriteError;
}

// The mode a new file gets from open(2): the programs are single-threaded, so
// reading the umask by setting it back at once is safe.
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string ResolveExistingName(const std::string& name) {
  if (name.empty() || Exists(name)) return name;

  // Walk the components; each that does not exist as written is looked up
  // without regard to case in the directory found so far.
  std::string resolved = name[0] == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string component = name.substr(start, end - start);
    const bool last = name.find_first_not_of('/', end) == std::string::npos;
    if (!component.empty()) {
      std::string candidate = Join(resolved, component);
      if (!Exists(candidate)) {
        const std::string found = (component == "." || component == "..")
                                      ? std::string()
                                      : FindIgnoringCase(resolved, component);
        if (found.empty()) {
          // A new file in an existing directory keeps its own name; anything
          // else that is missing leaves the name as given.
          return last ? candidate + name.substr(end) : name;
        }
        candidate = Join(resolved, found);
      }
      resolved = candidate;
    }
    start = end + 1;
  }
  if (!name.empty() && name.back() == '/' && (resolved.empty() || resolved.back() != '/')) {
    resolved += '/';
  }
  return resolved;
}

bool CanOpenForReading(const std::string& name) {
  const int fd = OpenFile(ResolveExistingName(name), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  return ok;
}

bool CanOpenForReadingAndWriting(const std::string& name) {
  const int fd = OpenFile(ResolveExistingName(name), O_RDWR | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = fstat(fd, &st) == 0 && !WriteProtected(st);
  close(fd);
  return ok;
}

int OpenSource(const std::string& name, struct stat& st) {
  const int fd = OpenFile(ResolveExistingName(name), O_RDONLY);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

FileReadResult ReadFileBytes(const std::string& name, std::size_t limit,
                             std::vector<std::uint8_t>& bytes) {
  struct stat st;
  const int fd = OpenSource(name, st);
  if (fd < 0) return FileReadResult::CannotOpen;

  // One byte more than the limit tells a file that is too long. The size
  // from fstat is only a first guess: devices and pipes have none.
  std::vector<std::uint8_t> data;
  const std::size_t most = limit == SIZE_MAX ? limit : limit + 1;
  const std::size_t guess = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
  data.resize(std::min(most, guess));
  std::size_t filled = 0;
  FileReadResult result = FileReadResult::Read;
  for (;;) {
    if (filled == data.size()) {
      if (data.size() == most) {
        result = FileReadResult::TooLong;
        break;
      }
      data.resize(std::min(most, data.size() * 2));
    }
    const ssize_t got = read(fd, data.data() + filled, data.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      result = FileReadResult::ReadError;
      break;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  data.resize(filled);
  if (close(fd) != 0 && result == FileReadResult::Read) result = FileReadResult::ReadError;
  if (result == FileReadResult::Read) bytes = std::move(data);
  return result;
}

ReplaceResult ReplaceFile(const std::string& name, std::string_view bytes) {
  std::string target = ResolveExistingName(name);
  if (target.empty() || !FollowLinks(target)) return ReplaceResult::CannotOpen;

  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return ReplaceResult::CannotOpen;
  if (exists && (S_ISDIR(old.st_mode) || WriteProtected(old))) return ReplaceResult::CannotOpen;
  if (!exists && target.back() == '/') return ReplaceResult::CannotOpen;

  if (exists && !S_ISREG(old.st_mode)) {
    // A device or a pipe: written in place, as a DOS program would.
    const int fd = OpenFile(target, O_WRONLY | O_TRUNC);
    if (fd < 0) return ReplaceResult::CannotOpen;
    return WriteInPlace(fd, bytes, false);
  }

  int inPlace = -1;
  if (exists) {
    // A write-protected file stays protected: the rename below would not ask.
    inPlace = OpenFile(target, O_WRONLY);
    if (inPlace < 0) return ReplaceResult::CannotOpen;
    // Another name for the same file would keep the old bytes after a rename.
    if (old.st_nlink > 1) return WriteInPlace(inPlace, bytes, true);
  }

  std::string temp = Join(DirectoryOf(target), ".vorn-XXXXXX");
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (inPlace >= 0) close(inPlace);
    return ReplaceResult::CannotOpen;
  }

  if (exists) {
    struct stat made;
    const bool sameOwner =
        fstat(fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
    if (!sameOwner && fchown(fd, old.st_uid, old.st_gid) != 0) {
      // The new file could not belong to the old owner: keep the old file and
      // write into it instead.
      close(fd);
      unlink(temp.c_str());
      return WriteInPlace(inPlace, bytes, true);
    }
    close(inPlace);
  }

  bool ok = fchmod(fd, exists ? (old.st_mode & 07777) : CreationMode()) == 0;
  ok = ok && WriteAll(fd, bytes);
  ok = ok && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return ReplaceResult::WriteError;
  }

  // The rename itself is made durable by syncing the directory. The new file
  // is in place by now, so a directory that cannot be opened for the sync (one
  // that may be written but not listed) or that cannot be synced at all is no
  // failure of the write; a sync that fails on the device is.
  const int dirFd = OpenFile(DirectoryOf(target), O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) return ReplaceResult::Replaced;
  const bool synced = fsync(dirFd) == 0 || errno == EINVAL;
  close(dirFd);
  return synced ? ReplaceResult::Replaced : ReplaceResult::WriteError;
}

}  // namespace vorn
