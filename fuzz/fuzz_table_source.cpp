// SPDX-License-Identifier: MIT
// A table from any bytes, told apart as a COM file or a table file. Bytes
// with the signature at the offset in byte 3 give what the filter image
// parser gives (the image's contents, or InvalidFormat); all other bytes
// give what the table-file parser gives when it stops at the first bad line
// and lets a later D line win, with the longest description there is.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/filter_image.h"
#include "core/table_file.h"
#include "core/table_source.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorn;
using fuzz::Check;

bool SignatureAt3(const std::uint8_t* data, std::size_t size) {
  const std::size_t n = std::min(size, kMaxCheckedImageBytes);
  if (n < 4 || std::size_t{data[3]} + 6 > n) return false;
  const char* signature = reinterpret_cast<const char*>(data) + data[3];
  return std::memcmp(signature, "VORN10", 6) == 0 || std::memcmp(signature, "VORN11", 6) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TableSourceRead read = ParseTableSource(bytes);

  if (SignatureAt3(data, size)) {
    FilterImage image;
    ImageContents contents;
    const ImageReadResult parsed =
        ParseFilterImage(std::vector<std::uint8_t>(data, data + size), image, contents);
    if (parsed != ImageReadResult::ImageLoaded) {
      Check(!read.source, "a COM file that does not parse gives nothing");
      Check(std::holds_alternative<ImageReadResult>(read.problem) &&
                std::get<ImageReadResult>(read.problem) == parsed,
            "the image parser's result");
      Check(parsed == ImageReadResult::InvalidFormat, "with the signature, only InvalidFormat");
      return 0;
    }
    Check(read.source.has_value(), "a COM file that parses gives its table");
    Check(read.source->kind == TableSourceKind::ComFile, "a COM file");
    Check(read.source->flavour == image.flavour, "its flavour");
    Check(read.source->description == contents.description, "its description as stored");
    Check(read.source->internalName == contents.internalName, "its internal name");
    Check(read.source->table == contents.table, "its table");
    return 0;
  }

  const TableFileRead file =
      ParseTableFile(bytes, 255, [](TableFileProblem problem, std::string_view) {
        return problem == TableFileProblem::MultipleDescriptions ? ProblemAnswer::GoOn
                                                                 : ProblemAnswer::Stop;
      });
  if (!file.contents) {
    Check(!read.source, "a table file with a bad line gives nothing");
    Check(std::holds_alternative<TableFileProblem>(read.problem) &&
              std::get<TableFileProblem>(read.problem) == file.problem,
          "the table-file parser's problem");
    Check(file.problem != TableFileProblem::MultipleDescriptions, "a later D line wins");
    Check(read.excerpt == file.excerpt, "the excerpt of the bad line");
    return 0;
  }
  Check(read.source.has_value(), "a table file that parses gives its table");
  Check(read.source->kind == TableSourceKind::TableFile, "a table file");
  Check(read.source->internalName.empty(), "a table file has no internal name");
  Check(read.source->description == file.contents->description, "its D line");
  Check(read.source->table == file.contents->table, "its table");
  return 0;
}
