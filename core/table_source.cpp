// SPDX-License-Identifier: MIT
// Telling a COM file from a table file needs only the first bytes: the
// signature of a COM file lies in its first kMaxCheckedImageBytes. A COM file
// is read whole (it is at most kMaxImageBytes); a table file is fed to the
// table-file reader in blocks. A table file has no description length of its
// own: its D line is taken up to the longest a description can be.
#include "core/table_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/host_files.h"

namespace vorn {

namespace {

constexpr std::uint8_t kLongestDescription = 255;
constexpr std::size_t kReadBlock = 65536;

bool HasComSignature(std::string_view head) {
  const std::size_t n = std::min(head.size(), kMaxCheckedImageBytes);
  if (n < 4) return false;
  const std::size_t h = static_cast<std::uint8_t>(head[3]);
  if (h + 6 > n) return false;
  const std::string_view signature = head.substr(h, 6);
  return signature == "VORN10" || signature == "VORN11";
}

// The later of two D lines wins, silently; a bad line ends the read.
ProblemAnswer StopAtBadLine(TableFileProblem problem, std::string_view) {
  return problem == TableFileProblem::MultipleDescriptions ? ProblemAnswer::GoOn
                                                           : ProblemAnswer::Stop;
}

TableSourceRead Failed(ImageReadResult result) {
  TableSourceRead read;
  read.problem = result;
  return read;
}

TableSourceRead FromImage(std::string_view bytes) {
  FilterImage image;
  ImageContents contents;
  const ImageReadResult result =
      ParseFilterImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image, contents);
  // Only InvalidFormat can fail here: the signature has been seen.
  if (result != ImageReadResult::ImageLoaded) return Failed(result);
  TableSourceRead read;
  read.source =
      TableSource{TableSourceKind::ComFile, image.flavour, std::move(contents.description),
                  std::move(contents.internalName), contents.table};
  return read;
}

TableSourceRead FromTableFile(TableFileRead file) {
  TableSourceRead read;
  if (!file.contents) {
    read.problem = file.problem;
    read.excerpt = std::move(file.excerpt);
    return read;
  }
  TableSource source;
  source.kind = TableSourceKind::TableFile;
  source.description = std::move(file.contents->description);
  source.table = file.contents->table;
  read.source = std::move(source);
  return read;
}

// Reads into buffer until it holds want bytes or the file ends; false on a
// read error.
bool ReadUpTo(int fd, std::string& buffer, std::size_t want) {
  std::size_t filled = buffer.size();
  buffer.resize(want);
  while (filled < want) {
    const ssize_t got = read(fd, buffer.data() + filled, want - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      buffer.resize(filled);
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  buffer.resize(filled);
  return true;
}

TableSourceRead ReadOpen(int fd) {
  // One byte beyond the longest COM file tells a file too long to be one.
  std::string head;
  if (!ReadUpTo(fd, head, kMaxImageBytes + 1)) return Failed(ImageReadResult::ImageReadError);
  if (HasComSignature(head)) return FromImage(head);

  TableFileParse parse = StartTableFile(kLongestDescription);
  bool more = head.size() == kMaxImageBytes + 1;
  if (FeedTableFile(parse, head, StopAtBadLine)) {
    std::string block;
    while (more) {
      block.clear();
      if (!ReadUpTo(fd, block, kReadBlock)) return Failed(ImageReadResult::ImageReadError);
      more = block.size() == kReadBlock;
      if (!FeedTableFile(parse, block, StopAtBadLine)) break;
    }
  }
  return FromTableFile(FinishTableFile(parse, StopAtBadLine));
}

}  // namespace

TableSourceRead ParseTableSource(std::string_view bytes) {
  if (HasComSignature(bytes)) return FromImage(bytes);
  return FromTableFile(ParseTableFile(bytes, kLongestDescription, StopAtBadLine));
}

TableSourceRead ReadTableSource(const std::string& name, NameLookup lookup) {
  struct stat st;
  const int fd = OpenSource(name, st, lookup);
  // A folder is there but holds no table: it is read as a failed read, as a
  // table file's reader has it, not as a name that is missing.
  if (fd < 0)
    return Failed(errno == EISDIR ? ImageReadResult::ImageReadError
                                  : ImageReadResult::ImageNotFound);
  TableSourceRead read = ReadOpen(fd);
  if (close(fd) != 0 && read.source) return Failed(ImageReadResult::ImageReadError);
  return read;
}

}  // namespace vorn
