// SPDX-License-Identifier: MIT
// The file services of a DOS program, on a POSIX host: paths, the walk of a
// folder, names found without regard to case when the exact name does not
// exist, whole-file reads with a limit, and outputs replaced safely (a failed
// write leaves the old file). The name rules it uses are dos_names'.
#pragma once

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// How a file's name is looked up: CaseBlind, as a DOS disk does (the name as
// given where it exists, else found without regard to case); Exact, by its
// bytes alone (a missing name stays missing, a new file takes it).
enum class NameLookup { CaseBlind, Exact };

// Paths: folder joined with name, where folder is "" (the current folder,
// giving name), "/" or ends with or without a slash; the folder of a path
// ("." for a bare name, "/" for one at the root); its last part.
std::string JoinPath(const std::string& folder, const std::string& name);
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// Whether an entry of exactly that name exists: lstat's view, so a dangling
// link exists too (a name that is taken).
bool EntryExists(const std::string& path);
// Whether a file is found under name as a DOS program finds it: without
// regard to case where the exact name does not exist, links followed.
bool FileFound(const std::string& name);

// One entry of a folder as ForEachEntry meets it.
struct DirectoryEntry {
  std::string_view name;
  int folder = -1;  // the folder's descriptor
  // What stat says of it (a link counts as what it points to).
  bool IsDirectory() const;
  bool IsRegularFile() const;
};
// Calls visit for each entry of folder ("" or "." the current one) but . and
// .., in the order the system lists them; false when the folder cannot be
// read (visit is then never called).
bool ForEachEntry(const std::string& folder,
                  const std::function<void(const DirectoryEntry& entry)>& visit);

// The names of the regular files (hidden ones too; no directories, devices,
// FIFOs or sockets) that the name part of pattern matches (MatchesWildcard),
// sorted by byte order. Everything up to the last "/" is the directory
// searched (else the current one); it is found as an existing file name is,
// without regard to case. The names given back are bare names. A directory
// that is missing or cannot be read gives no names.
std::vector<std::string> SearchDirectory(std::string_view pattern);

// The name under which an existing file is found: name itself when it exists,
// else the first match of a case-insensitive search, component by component;
// name unchanged when nothing matches (so a new file is created as given).
std::string ResolveExistingName(const std::string& name);

// Whether the (resolved) file can be opened for reading / for reading and writing.
bool CanOpenForReading(const std::string& name);
bool CanOpenForReadingAndWriting(const std::string& name);

// Opens the file (found as lookup says) for reading only, with st filled in;
// -1 when it cannot be opened (errno tells why) or is a directory (errno
// EISDIR).
int OpenSource(const std::string& name, struct stat& st, NameLookup lookup = NameLookup::CaseBlind);

// Writes all of bytes to fd, short writes and EINTR handled; false on failure.
bool WriteAll(int fd, std::string_view bytes);

enum class FileReadResult { Read, CannotOpen, ReadError, TooLong };

// Reads the whole regular file (found as lookup says) into bytes; more than
// limit bytes is TooLong. bytes is changed only with Read.
FileReadResult ReadFileBytes(const std::string& name, std::size_t limit,
                             std::vector<std::uint8_t>& bytes,
                             NameLookup lookup = NameLookup::CaseBlind);

enum class ReplaceResult { Replaced, CannotOpen, WriteError };

// The system calls through which ReplaceFile and CreateNewFile look at and
// change files, in one table, so that a test can see their order or make any
// of them fail.
// SystemReplaceCalls() holds the real ones.
struct ReplaceCalls {
  std::function<int(const char* path, int flags)> open;
  std::function<int(const char* path, int mode)> access;  // effective IDs, as open checks
  std::function<int(int fd, struct statfs* info)> fstatfs;
  std::function<int(char* pattern)> mkostemp;  // O_CLOEXEC added by the caller
  std::function<int(int fd, uid_t owner, gid_t group)> fchown;
  std::function<int(int fd, mode_t mode)> fchmod;
  std::function<int(int fd, int mode, off_t offset, off_t length)> fallocate;
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<ssize_t(int fd, const void* data, std::size_t size, off_t offset)> pwrite;
  std::function<int(int fd, off_t length)> ftruncate;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(const char* path)> unlink;
  // The looks at a file, which change nothing.
  std::function<int(const char* path, struct stat* st)> stat;
  std::function<int(const char* path, struct stat* st)> lstat;
  std::function<int(int fd, struct stat* st)> fstat;
  // open with O_CREAT: the new file's permission bits are mode.
  std::function<int(const char* path, int flags, mode_t mode)> create;
};

const ReplaceCalls& SystemReplaceCalls();

// Replaces the file (found as lookup says) by bytes, as the comment at the top
// of host_files.cpp sets out: through a temporary file beside it where that
// keeps everything the old file had, else in place once the whole new
// content is sure to fit. On any failure an existing regular file is intact
// and no temporary file is left.
ReplaceResult ReplaceFile(const std::string& name, std::string_view bytes,
                          NameLookup lookup = NameLookup::CaseBlind);
ReplaceResult ReplaceFile(const std::string& name, std::string_view bytes,
                          const ReplaceCalls& calls, NameLookup lookup = NameLookup::CaseBlind);

enum class CreateResult { Created, Exists, CannotCreate, WriteError };

// Makes a new file of that name holding bytes, with the permission bits of
// mode: never an existing file or a link in its place (Exists), created
// exclusively, readable by its owner alone until it is whole, then given
// mode, synced, and its directory synced (as ReplaceFile does, on tmpfs and
// ramfs neither). A failure after the file was made removes it. error, when
// given, gets errno of a failure. With group, the file is given that group
// where the system lets it; where it keeps another, the group bits of mode
// are left out, so that they never grant a group that group's access.
CreateResult CreateNewFile(const std::string& name, std::string_view bytes, mode_t mode,
                           int* error = nullptr, std::optional<gid_t> group = std::nullopt);
CreateResult CreateNewFile(const std::string& name, std::string_view bytes, mode_t mode,
                           const ReplaceCalls& calls, int* error = nullptr,
                           std::optional<gid_t> group = std::nullopt);

}  // namespace vorn
