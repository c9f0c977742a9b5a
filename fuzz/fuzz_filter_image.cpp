// The filter image reader on any bytes. An image it accepts is written back:
// with the contents as read it must give the input again byte for byte, and
// with new contents exactly the bytes the image then holds. Its table, written
// as a table file with whatever its description holds, reads back whole.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/filter_image.h"
#include "core/table_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  using fuzz::Check;
  static const std::string input = fuzz::ScratchName("image-in");
  static const std::string output = fuzz::ScratchName("image-out");
  static const std::string table = fuzz::ScratchName("image-table");
  fuzz::WriteScratch(input, data, size);

  FilterImage image;
  ImageContents contents;
  std::string signature;
  const ImageReadResult result = ReadFilterImage(input, image, contents, &signature);
  if (result == ImageReadResult::UnknownVersion)
    Check(signature.size() == 6, "six signature bytes");
  if (result != ImageReadResult::ImageLoaded) return 0;

  const std::string original(reinterpret_cast<const char*>(data), size);
  Check(image.length == size && image.bytes.size() == size, "the whole file is kept");
  Check(contents.description.size() == image.descriptionLength, "description of L bytes");
  Check(contents.internalName.size() == 8, "name of 8 bytes");

  Check(WriteFilterImage(image, contents, output) == ImageWriteResult::ImageWritten,
        "writing the scratch file");
  Check(fuzz::ReadScratch(output) == original, "unchanged contents give the input back");

  ImageContents changed = contents;
  std::reverse(changed.description.begin(), changed.description.end());
  changed.internalName = "FUZZED  ";
  for (auto& entry : changed.table) entry = static_cast<std::uint8_t>(~entry);
  Check(WriteFilterImage(image, changed, output) == ImageWriteResult::ImageWritten,
        "writing the scratch file");
  const std::string written = fuzz::ReadScratch(output);
  Check(written.size() == size, "exactly length bytes are written");
  Check(written == std::string(image.bytes.begin(), image.bytes.end()),
        "the file holds the image's bytes");
  Check(written.compare(image.nameOffset, 8, "FUZZED  ") == 0, "the name is put in last");

  const std::uint8_t L = image.descriptionLength;
  Check(WriteTableFile(table, contents.table, contents.description, L) == TableWriteResult::Written,
        "writing the scratch table file");
  const TableFileRead read = ReadTableFile(
      table, L, [](TableFileProblem, std::string_view) { return ProblemAnswer::Stop; });
  Check(read.contents.has_value(), "the table file reads without problems");
  Check(read.contents->table == contents.table, "the table survives a table file");
  return 0;
}
