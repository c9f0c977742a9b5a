// The file services of a DOS program, on a POSIX host: names found without
// regard to case when the exact name does not exist, whole-file reads with a
// limit, and outputs replaced safely (a failed write leaves the old file).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The name under which an existing file is found: name itself when it exists,
// else the first match of a case-insensitive search, component by component;
// name unchanged when nothing matches (so a new file is created as given).
std::string ResolveExistingName(const std::string& name);

// Whether the (resolved) file can be opened for reading / for reading and writing.
bool CanOpenForReading(const std::string& name);
bool CanOpenForReadingAndWriting(const std::string& name);

// Opens the (resolved) file for reading only, with st filled in; -1 when it
// cannot be opened or is a directory.
int OpenSource(const std::string& name, struct stat& st);

// Writes all of bytes to fd, short writes and EINTR handled; false on failure.
bool WriteAll(int fd, std::string_view bytes);

enum class FileReadResult { Read, CannotOpen, ReadError, TooLong };

// Reads the whole regular file (resolved as above) into bytes; more than limit
// bytes is TooLong. bytes is changed only with Read.
FileReadResult ReadFileBytes(const std::string& name, std::size_t limit,
                             std::vector<std::uint8_t>& bytes);

enum class ReplaceResult { Replaced, CannotOpen, WriteError };

// Replaces the file (resolved as above) by bytes: a temporary file beside it,
// fsync, rename; the old file intact and no temporary left on any failure;
// mode kept, symbolic links followed; a non-regular target written in place.
ReplaceResult ReplaceFile(const std::string& name, std::string_view bytes);

}  // namespace vorn
