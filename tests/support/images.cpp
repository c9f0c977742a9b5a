// SPDX-License-Identifier: MIT
// The image builder: the 12-byte header through the byte at offset 3, the
// three fields at the offsets the header gives, and a pattern everywhere else.
#include "tests/support/images.h"

#include <algorithm>
#include <cstdlib>

namespace vorn::testing {

namespace {

// Turns an ImageSpec into the bytes of a filter image and back-checks writers with the same code.
// PackedImageSpec fills a spec with fields laid end to end, BuildImage makes the bytes, and
// ExpectedImage swaps the contents of a spec and builds again, so that input and expected output
// share one layout. Offsets of 16 bits go in low byte first.
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

Table IdentityTable() {
  Table table{};
  for (unsigned i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
  return table;
}

ImageSpec PackedImageSpec(const std::string& description, const Table& table,
                          const std::string& signature) {
  ImageSpec spec;
  spec.signature = signature;
  spec.descriptionOffset = 28;
  spec.description = description;
  spec.nameOffset = static_cast<std::uint16_t>(spec.descriptionOffset + description.size());
  spec.tableOffset = static_cast<std::uint16_t>(spec.nameOffset + 8);
  // A 30-character description puts the name at 58 and the table at 66, and the length is 66 + 256
  // + 37 = 359.
  spec.length = spec.tableOffset + 256u + 37u;
  spec.internalName = "ORIGINAL";
  spec.table = table;
  return spec;
}

Bytes BuildImage(const ImageSpec& spec) {
  // The buffer reaches the furthest field end even when spec.length is smaller, so the copies
  // below stay in bounds until the final resize cuts it.
  const std::size_t whole = std::max<std::size_t>({spec.length, spec.headerOffset + 12u,
                                                   spec.descriptionOffset + spec.description.size(),
                                                   spec.nameOffset + 8u, spec.tableOffset + 256u});
  Bytes bytes(whole);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
  bytes[3] = spec.headerOffset;
  const std::size_t h = spec.headerOffset;
  std::copy_n(spec.signature.begin(), std::min<std::size_t>(spec.signature.size(), 6),
              bytes.begin() + static_cast<long>(h));
  bytes[h + 6] = spec.descriptionOffset;
  bytes[h + 7] = static_cast<std::uint8_t>(spec.description.size());
  Put16(bytes, h + 8, spec.nameOffset);
  Put16(bytes, h + 10, spec.tableOffset);
  std::copy(spec.description.begin(), spec.description.end(),
            bytes.begin() + spec.descriptionOffset);
  std::copy(spec.table.begin(), spec.table.end(), bytes.begin() + spec.tableOffset);
  std::string name = spec.internalName;
  // The name field is always 8 bytes: "AB" gains six blanks, and a longer name loses its end.
  name.resize(8, ' ');
  std::copy_n(name.begin(), 8, bytes.begin() + spec.nameOffset);
  bytes.resize(spec.length);
  return bytes;
}

Bytes ExpectedImage(ImageSpec spec, const std::string& description, const std::string& internalName,
                    const Table& table) {
  // Another size would change the length byte and no longer fit the offsets in spec.
  if (description.size() != spec.description.size()) std::abort();  // a fault in the test
  spec.description = description;
  spec.internalName = internalName;
  spec.table = table;
  return BuildImage(spec);
}

}  // namespace vorn::testing
