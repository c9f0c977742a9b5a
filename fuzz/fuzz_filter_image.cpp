// SPDX-License-Identifier: MIT
// The filter image parser on any bytes. An image it accepts is patched: with
// the contents as parsed it must give the input again byte for byte, and with
// new contents exactly the bytes that putting description, table and name in
// that order gives; parsed again, the new name comes back. Its table and
// description, formatted as a table file, parse back (checked once for each
// description met).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/filter_image.h"
#include "core/table_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorn;
using fuzz::Check;

// What the table file gives back of a description: line ends and Ctrl-Z are
// written as blanks, the line holds 253 characters of it, a ';' starts the
// comment, and blanks and tabs at both ends are trimmed.
std::string DescriptionAfterTableFile(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == 26) c = ' ';
  }
  text.resize(std::min<std::size_t>(text.size(), 253));
  text = text.substr(0, text.find(';'));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t lead = 0;
  while (lead < text.size() && blank(text[lead])) ++lead;
  return text.substr(lead);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto isInput = [data, size](const std::vector<std::uint8_t>& bytes) {
    return bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data);
  };
  FilterImage image;
  ImageContents contents;
  std::string signature;
  const ImageReadResult result =
      ParseFilterImage(std::vector<std::uint8_t>(data, data + size), image, contents, &signature);
  Check(result == ImageReadResult::ImageLoaded || result == ImageReadResult::UnknownVersion ||
            result == ImageReadResult::InvalidFormat,
        "the parser gives no file results");
  if (result == ImageReadResult::UnknownVersion) {
    Check(signature == std::string(reinterpret_cast<const char*>(data) + data[3], 6),
          "the six signature bytes as found");
  }
  if (result != ImageReadResult::ImageLoaded) return 0;

  Check(image.length == size && isInput(image.bytes), "the whole input is kept");
  Check(contents.description.size() == image.descriptionLength, "description of L bytes");
  Check(contents.internalName.size() == 8, "name of 8 bytes");
  Check(PatchFilterImage(image, contents), "an image parsed can be patched");
  Check(isInput(image.bytes), "unchanged contents give the input back");

  ImageContents changed = contents;
  std::reverse(changed.description.begin(), changed.description.end());
  changed.internalName = "FUZZED  ";
  for (auto& entry : changed.table) entry = static_cast<std::uint8_t>(~entry);
  FilterImage patched = image;
  Check(PatchFilterImage(patched, changed), "an image parsed can be patched");

  std::vector<std::uint8_t> expected = image.bytes;
  std::copy(changed.description.begin(), changed.description.end(),
            expected.begin() + image.descriptionOffset);
  std::copy(changed.table.begin(), changed.table.end(), expected.begin() + image.tableOffset);
  std::copy_n(changed.internalName.begin(), 8, expected.begin() + image.nameOffset);
  Check(patched.bytes == expected, "description, then table, then name are put in");
  Check(patched.length == size, "the length stays");

  // Unless a field overlaps byte 3 or the header, the patched image parses
  // again with the same layout, and the name, put in last, comes back whole.
  const std::size_t h = image.headerOffset;
  if (expected[3] == data[3] && std::equal(data + h, data + h + 12, expected.data() + h)) {
    FilterImage again;
    ImageContents reread;
    Check(ParseFilterImage(std::move(patched.bytes), again, reread) == ImageReadResult::ImageLoaded,
          "the patched image parses");
    Check(again.tableOffset == image.tableOffset && again.nameOffset == image.nameOffset &&
              again.descriptionOffset == image.descriptionOffset &&
              again.descriptionLength == image.descriptionLength,
          "the same layout");
    Check(reread.internalName == changed.internalName, "the name comes back");
  }

  // Through a table file. What only this target gives the formatter is a
  // description of any bytes (line ends, Ctrl-Z, ';', blanks at the ends);
  // tables of any entries come through the table-file target's round trip
  // as well. So the 265 lines are checked once for each description and
  // length, with the table that comes with it.
  const std::uint8_t L = image.descriptionLength;
  if (!fuzz::FirstTime({}, contents.description, L)) return 0;
  const TableFileRead read =
      ParseTableFile(FormatTableFile(contents.table, contents.description, L), L,
                     [](TableFileProblem, std::string_view) { return ProblemAnswer::Stop; });
  Check(read.contents.has_value(), "the table file parses without problems");
  Check(read.contents->table == contents.table, "the table survives a table file");
  Check(read.contents->hasDescription, "the table file holds a description");
  Check(read.contents->description == DescriptionAfterTableFile(contents.description),
        "the description survives a table file as far as it can");
  return 0;
}
