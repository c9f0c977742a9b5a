// SPDX-License-Identifier: MIT
// The file services of a DOS program on a POSIX host. A DOS file system finds
// a name whatever its case, so a name that does not exist as given is looked up
// without regard to case.
//
// What ReplaceFile promises:
// - The target is the file that the kernel opens for the name: symbolic links
//   are followed, /proc's magic links (/dev/stdout, /dev/fd/N) included, and
//   stat on that name, not lstat, tells whether it is a regular file.
// - A regular file is replaced through a temporary file beside it
//   (.vorn-XXXXXX): written whole, fsync'ed, closed, renamed over the target,
//   then the directory fsync'ed (on tmpfs or ramfs, where nothing outlives
//   the machine and a sync does nothing, neither sync is made). It takes the old file's owner,
//   group and permission bits (a new file gets 0666 less the umask). A failure at any step up to
//   the rename removes the temporary file and leaves the old file as it was; a failed sync of the
//   directory is reported, the new file being in place by then.
// - A regular file is rewritten in place where a rename would lose something:
//   it has more than one hard link, a new file cannot be given its owner or
//   group, no temporary file can be made in its directory, or it is reached
//   only through a link that names no path (a file open as standard output).
//   Before a byte changes, the new length is checked against the file-size
//   limit and the space for it is reserved; where the file system cannot
//   reserve, the part beyond the old end is written first and cut off again if
//   that fails. A full disk, a quota or a size limit thus fails the write with
//   the old content intact. A device error while the old bytes are being
//   overwritten, or a copy-on-write file system that finds no room for blocks
//   the file had, cannot be foreseen: that leaves old and new bytes mixed, and
//   is reported as a write error.
// - A device, a FIFO or another file that is not regular is opened (truncated)
//   and written in place; what a failed write leaves there cannot be promised.
// - A file without any write permission bit is write-protected, root included.
// - A failure that shows only at fsync or close is a failed write. The
//   programs ignore SIGXFSZ, so that a size limit is a failed write (EFBIG).
#include "core/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "core/dos_names.h"

namespace vorn {

namespace {

// The entry of directory dir whose name equals component without regard to
// case; the smallest in byte order when several do. Empty when none does.
std::string FindIgnoringCase(const std::string& dir, const std::string& component) {
  std::string best;
  ForEachEntry(dir, [&](const DirectoryEntry& entry) {
    if (!SameNameIgnoringCase(entry.name, component)) return;
    if (best.empty() || entry.name < best) best = std::string(entry.name);
  });
  return best;
}

bool StatOf(const DirectoryEntry& entry, mode_t type) {
  struct stat info {};
  const std::string name(entry.name);
  return fstatat(entry.folder, name.c_str(), &info, 0) == 0 && (info.st_mode & S_IFMT) == type;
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

int OpenWith(const ReplaceCalls& calls, const std::string& name, int flags) {
  int fd;
  do {
    fd = calls.open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Follows symbolic links to the file they finally name (which need not
// exist); false on a loop or an unreadable link. A magic link of /proc
// gives a text such as "pipe:[1234]" that names nothing.
bool FollowLinks(const ReplaceCalls& calls, std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (calls.lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size < 0 || static_cast<std::size_t>(size) >= target.size()) return false;
    const std::string link(target.data(), static_cast<std::size_t>(size));
    if (link.empty()) return false;
    path = link[0] == '/' ? link : JoinPath(FolderOf(path), link);
  }
  return false;
}

// Whether path names the very file that st describes.
bool Names(const ReplaceCalls& calls, const std::string& path, const struct stat& st) {
  struct stat named;
  return calls.lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
         named.st_dev == st.st_dev && named.st_ino == st.st_ino;
}

bool WriteAllWith(const ReplaceCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteAllAt(const ReplaceCalls& calls, int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = calls.pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

bool CloseWith(const ReplaceCalls& calls, int fd) { return calls.close(fd) == 0; }

// A device or a pipe, opened truncated: the bytes go in as they are.
ReplaceResult WriteDevice(const ReplaceCalls& calls, int fd, std::string_view bytes) {
  bool ok = WriteAllWith(calls, fd, bytes);
  // Devices and pipes cannot be synced; that is no failure of the write.
  if (ok && calls.fsync(fd) != 0 && errno != EINVAL && errno != EROFS) ok = false;
  if (!CloseWith(calls, fd)) ok = false;
  return ok ? ReplaceResult::Replaced : ReplaceResult::WriteError;
}

// Whether a file of size bytes stays within this process's file-size limit.
bool WithinSizeLimit(std::size_t size) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return size <= limit.rlim_cur;
}

// Rewrites an open regular file with bytes, making sure first that they fit:
// the size limit is checked and the space reserved before a byte changes.
// The reservation keeps the file's length (FALLOC_FL_KEEP_SIZE), where
// posix_fallocate would lengthen the file at once, and, on a file system
// without fallocate, would write into it itself. Where nothing can be
// reserved, the bytes beyond the old end go first: should they not fit,
// cutting the file back to its old length restores it.
ReplaceResult RewriteInPlace(const ReplaceCalls& calls, int fd, std::string_view bytes) {
  struct stat st;
  const auto fail = [&] {
    CloseWith(calls, fd);
    return ReplaceResult::WriteError;
  };
  if (calls.fstat(fd, &st) != 0 || st.st_size < 0) return fail();
  const auto oldSize = static_cast<std::size_t>(st.st_size);
  const auto newSize = static_cast<off_t>(bytes.size());

  if (!WithinSizeLimit(bytes.size())) return fail();
  if (!bytes.empty() && calls.fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return fail();
  }
  if (bytes.size() > oldSize) {
    if (!WriteAllAt(calls, fd, bytes.substr(oldSize), st.st_size)) {
      calls.ftruncate(fd, st.st_size);
      return fail();
    }
    bytes = bytes.substr(0, oldSize);
  }

  // From here on the old bytes change.
  bool ok = WriteAllAt(calls, fd, bytes, 0);
  if (ok && newSize < st.st_size) ok = calls.ftruncate(fd, newSize) == 0;
  ok = ok && calls.fsync(fd) == 0;
  if (!CloseWith(calls, fd)) ok = false;
  return ok ? ReplaceResult::Replaced : ReplaceResult::WriteError;
}

// Whether fd lies on tmpfs or ramfs.
bool InMemory(const ReplaceCalls& calls, int fd) {
  constexpr unsigned long kTmpfs = 0x01021994;  // TMPFS_MAGIC
  constexpr unsigned long kRamfs = 0x858458f6;  // RAMFS_MAGIC
  struct statfs info {};
  if (calls.fstatfs(fd, &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type);
  return type == kTmpfs || type == kRamfs;
}

// The mode a new file gets from open(2): the programs are single-threaded, so
// reading the umask by setting it back at once is safe.
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// How a new file was written: not whole, or whole on a disk (its folder then
// wants a sync too), or whole on a file system in memory, which has nothing
// to sync: neither the file nor the folder outlives the machine, and a sync
// there does nothing.
enum class NewFile { NotWritten, OnDisk, InMemory };

// Gives the new file fd its mode and bytes, syncs and closes it.
NewFile WriteNewFile(const ReplaceCalls& calls, int fd, mode_t mode, std::string_view bytes) {
  const bool inMemory = InMemory(calls, fd);
  bool ok = calls.fchmod(fd, mode) == 0;
  ok = ok && WriteAllWith(calls, fd, bytes);
  ok = ok && (inMemory || calls.fsync(fd) == 0);
  if (!CloseWith(calls, fd)) ok = false;
  if (!ok) return NewFile::NotWritten;
  return inMemory ? NewFile::InMemory : NewFile::OnDisk;
}

// Makes a new name in the directory of target durable by syncing the
// directory. The new file is in place by then, so a directory that cannot be
// opened for the sync (one that may be written but not listed) or that
// cannot be synced at all is no failure of the write; a sync that fails on
// the device is.
bool SyncDirectoryOf(const ReplaceCalls& calls, const std::string& target) {
  const int dirFd = OpenWith(calls, FolderOf(target), O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) return true;
  const bool synced = calls.fsync(dirFd) == 0 || errno == EINVAL;
  CloseWith(calls, dirFd);
  return synced;
}

// Writes bytes to the temporary file fd and puts it in the place of target:
// write, fsync, close, rename, fsync of the directory. The temporary file is
// removed on any failure before the rename.
ReplaceResult FinishTemporary(const ReplaceCalls& calls, int fd, const std::string& temp,
                              const std::string& target, mode_t mode, std::string_view bytes) {
  const NewFile written = WriteNewFile(calls, fd, mode, bytes);
  if (written == NewFile::NotWritten || calls.rename(temp.c_str(), target.c_str()) != 0) {
    calls.unlink(temp.c_str());
    return ReplaceResult::WriteError;
  }
  if (written == NewFile::InMemory) return ReplaceResult::Replaced;
  return SyncDirectoryOf(calls, target) ? ReplaceResult::Replaced : ReplaceResult::WriteError;
}

int MakeTemporary(const ReplaceCalls& calls, const std::string& target, std::string& temp) {
  temp = JoinPath(FolderOf(target), ".vorn-XXXXXX");
  int fd;
  do {
    fd = calls.mkostemp(temp.data());
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What a replacement will do, decided before anything changes.
enum class ReplaceWay {
  Refuse,          // a folder, a write-protected file, a name that cannot be made
  WriteStream,     // a device, a pipe: opened truncated and written in place
  CreateNew,       // nothing there yet: a temporary file renamed to the name
  Rename,          // a temporary file renamed over the old one, where it can be
  RewriteInPlace,  // a rename would lose something: the old file rewritten
};

struct ReplacePlan {
  ReplaceWay way = ReplaceWay::Refuse;
  std::string target;  // the name found (as lookup says)
  std::string path;    // target with its links followed: where a new file goes
  struct stat old {};  // the existing file (Rename)
};

ReplacePlan PlanReplacement(const ReplaceCalls& calls, const std::string& name, NameLookup lookup) {
  ReplacePlan plan;
  if (name.empty()) return plan;
  // A regular file under the name as given, the usual case, needs no look-up
  // without regard to case, no link followed and no second look at its name.
  struct stat& old = plan.old;
  bool direct = calls.lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  plan.target = direct || lookup == NameLookup::Exact ? name : ResolveExistingName(name);
  const std::string& target = plan.target;
  if (!direct && target != name) {
    direct = calls.lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  }
  const bool exists = direct || calls.stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return plan;
  if (exists && (S_ISDIR(old.st_mode) || WriteProtected(old))) return plan;
  if (!exists && target.back() == '/') return plan;

  if (exists && !S_ISREG(old.st_mode)) {
    plan.way = ReplaceWay::WriteStream;
    return plan;
  }

  // The name that the temporary file will take: the target's, links followed.
  plan.path = target;
  const bool followed = direct || FollowLinks(calls, plan.path);
  if (!exists) {
    if (followed) plan.way = ReplaceWay::CreateNew;
    return plan;
  }

  // A write-protected file stays protected: the rename would not ask.
  if (calls.access(target.c_str(), W_OK) != 0) return plan;
  // Another name for the same file would keep the old bytes after a rename;
  // a file known only by an open descriptor has no name to rename over.
  const bool renamable = followed && (direct || Names(calls, plan.path, old)) && old.st_nlink <= 1;
  plan.way = renamable ? ReplaceWay::Rename : ReplaceWay::RewriteInPlace;
  return plan;
}

// The replacement through a temporary file that takes the old file's owner,
// group and mode; nothing when no such file can be made (nothing changed).
std::optional<ReplaceResult> ReplaceByRename(const ReplaceCalls& calls, const ReplacePlan& plan,
                                             std::string_view bytes) {
  std::string temp;
  const int fd = MakeTemporary(calls, plan.path, temp);
  if (fd < 0) return std::nullopt;
  struct stat made;
  const bool sameOwner = calls.fstat(fd, &made) == 0 && made.st_uid == plan.old.st_uid &&
                         made.st_gid == plan.old.st_gid;
  if (!sameOwner && calls.fchown(fd, plan.old.st_uid, plan.old.st_gid) != 0) {
    // The new file could not belong to the old owner: keep the old file and
    // write into it instead.
    CloseWith(calls, fd);
    calls.unlink(temp.c_str());
    return std::nullopt;
  }
  return FinishTemporary(calls, fd, temp, plan.path, plan.old.st_mode & 07777, bytes);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAllWith(SystemReplaceCalls(), fd, bytes);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool FileFound(const std::string& name) {
  return ::access(ResolveExistingName(name).c_str(), F_OK) == 0;
}

bool DirectoryEntry::IsDirectory() const { return StatOf(*this, S_IFDIR); }
bool DirectoryEntry::IsRegularFile() const { return StatOf(*this, S_IFREG); }

bool ForEachEntry(const std::string& folder,
                  const std::function<void(const DirectoryEntry& entry)>& visit) {
  DIR* stream = opendir(folder.empty() ? "." : folder.c_str());
  if (stream == nullptr) return false;
  DirectoryEntry seen;
  seen.folder = dirfd(stream);
  while (const dirent* entry = readdir(stream)) {
    seen.name = entry->d_name;
    if (seen.name == "." || seen.name == "..") continue;
    visit(seen);
  }
  closedir(stream);
  return true;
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
  ForEachEntry(directory, [&](const DirectoryEntry& entry) {
    if (MatchesWildcard(namePattern, entry.name) && entry.IsRegularFile()) {
      names.emplace_back(entry.name);
    }
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::string ResolveExistingName(const std::string& name) {
  if (name.empty() || EntryExists(name)) return name;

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
      std::string candidate = JoinPath(resolved, component);
      if (!EntryExists(candidate)) {
        const std::string found = (component == "." || component == "..")
                                      ? std::string()
                                      : FindIgnoringCase(resolved, component);
        if (found.empty()) {
          // A new file in an existing directory keeps its own name; anything
          // else that is missing leaves the name as given.
          return last ? candidate + name.substr(end) : name;
        }
        candidate = JoinPath(resolved, found);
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

int OpenSource(const std::string& name, struct stat& st, NameLookup lookup) {
  // The name as given is nearly always right; only when it cannot be opened
  // is it looked up (which costs a look at the name, or a directory read).
  int fd = OpenFile(name, O_RDONLY);
  if (fd < 0 && lookup == NameLookup::CaseBlind) {
    const std::string found = ResolveExistingName(name);
    if (found != name) fd = OpenFile(found, O_RDONLY);
  }
  if (fd < 0) return -1;
  const int error = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

FileReadResult ReadFileBytes(const std::string& name, std::size_t limit,
                             std::vector<std::uint8_t>& bytes, NameLookup lookup) {
  struct stat st;
  const int fd = OpenSource(name, st, lookup);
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
    // A regular file read up to the size that fstat gave is at its end,
    // unless it fills the limit (then one more read tells a longer file).
    if (S_ISREG(st.st_mode) && st.st_size > 0 && filled == static_cast<std::size_t>(st.st_size) &&
        filled < most) {
      break;
    }
  }
  data.resize(filled);
  if (close(fd) != 0 && result == FileReadResult::Read) result = FileReadResult::ReadError;
  if (result == FileReadResult::Read) bytes = std::move(data);
  return result;
}

const ReplaceCalls& SystemReplaceCalls() {
  static const ReplaceCalls calls{
      [](const char* path, int flags) { return ::open(path, flags); },
      [](const char* path, int mode) { return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS); },
      [](int fd, struct statfs* info) { return ::fstatfs(fd, info); },
      [](char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); },
      ::fchown,
      ::fchmod,
      ::fallocate,
      ::write,
      ::pwrite,
      ::ftruncate,
      ::fsync,
      ::close,
      ::rename,
      ::unlink,
      [](const char* path, struct stat* st) { return ::stat(path, st); },
      [](const char* path, struct stat* st) { return ::lstat(path, st); },
      [](int fd, struct stat* st) { return ::fstat(fd, st); },
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
  };
  return calls;
}

ReplaceResult ReplaceFile(const std::string& name, std::string_view bytes, NameLookup lookup) {
  return ReplaceFile(name, bytes, SystemReplaceCalls(), lookup);
}

ReplaceResult ReplaceFile(const std::string& name, std::string_view bytes,
                          const ReplaceCalls& calls, NameLookup lookup) {
  const ReplacePlan plan = PlanReplacement(calls, name, lookup);
  switch (plan.way) {
    case ReplaceWay::Refuse:
      return ReplaceResult::CannotOpen;
    case ReplaceWay::WriteStream: {
      // A device or a pipe: written in place, as a DOS program would.
      const int fd = OpenWith(calls, plan.target, O_WRONLY | O_TRUNC);
      if (fd < 0) return ReplaceResult::CannotOpen;
      return WriteDevice(calls, fd, bytes);
    }
    case ReplaceWay::CreateNew: {
      std::string temp;
      const int fd = MakeTemporary(calls, plan.path, temp);
      if (fd < 0) return ReplaceResult::CannotOpen;
      return FinishTemporary(calls, fd, temp, plan.path, CreationMode(), bytes);
    }
    case ReplaceWay::Rename:
      if (const std::optional<ReplaceResult> renamed = ReplaceByRename(calls, plan, bytes)) {
        return *renamed;
      }
      break;  // a new file cannot take the old one's place: rewritten in place
    case ReplaceWay::RewriteInPlace:
      break;
  }
  const int fd = OpenWith(calls, plan.target, O_WRONLY);
  return fd < 0 ? ReplaceResult::CannotOpen : RewriteInPlace(calls, fd, bytes);
}

CreateResult CreateNewFile(const std::string& name, std::string_view bytes, mode_t mode, int* error,
                           std::optional<gid_t> group) {
  return CreateNewFile(name, bytes, mode, SystemReplaceCalls(), error, group);
}

CreateResult CreateNewFile(const std::string& name, std::string_view bytes, mode_t mode,
                           const ReplaceCalls& calls, int* error, std::optional<gid_t> group) {
  int fd;
  do {
    fd = calls.create(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode & 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return errno == EEXIST ? CreateResult::Exists : CreateResult::CannotCreate;
  }
  if (group) {
    struct stat made {};
    if (calls.fstat(fd, &made) == 0 && made.st_gid != *group &&
        (calls.fchown(fd, static_cast<uid_t>(-1), *group) != 0 || calls.fstat(fd, &made) != 0 ||
         made.st_gid != *group)) {
      mode &= ~static_cast<mode_t>(S_IRWXG);
    }
  }
  const NewFile written = WriteNewFile(calls, fd, mode, bytes);
  const bool ok =
      written == NewFile::InMemory || (written == NewFile::OnDisk && SyncDirectoryOf(calls, name));
  if (!ok) {
    const int failure = errno;
    calls.unlink(name.c_str());
    if (error != nullptr) *error = failure;
    return CreateResult::WriteError;
  }
  return CreateResult::Created;
}

}  // namespace vorn
