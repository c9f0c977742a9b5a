// SPDX-License-Identifier: MIT
// Filter images built byte by byte for tests, so that a test states the
// layout it reads and never depends on the reader to make its input. Every
// byte outside the header and the three fields holds a pattern, so that a
// change anywhere else shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::testing {

using Bytes = std::vector<std::uint8_t>;
using Table = std::array<std::uint8_t, 256>;

Table IdentityTable();

// The layout and contents of an image. By default a filter of 376 bytes:
// the header at 16, a 30-character description at 32, the internal name at
// 90 and the table (the identity) at 100.
struct ImageSpec {
  std::string signature = "VORN10";
  std::uint8_t headerOffset = 16;
  std::uint8_t descriptionOffset = 32;
  std::string description = "Test table                    ";  // its size is the length L
  std::uint16_t nameOffset = 90;
  std::uint16_t tableOffset = 100;
  std::uint32_t length = 376;
  std::string internalName = "TESTNAME";  // the first 8 characters are put in
  Table table = IdentityTable();
};

// An image with description, name and table laid out one after the other
// from offset 28, and a tail of 37 pattern bytes.
ImageSpec PackedImageSpec(const std::string& description, const Table& table,
                          const std::string& signature = "VORN10");

// The image of spec. It is laid out whole and then cut to spec.length, so
// that an image can end inside a field.
Bytes BuildImage(const ImageSpec& spec);

// spec's image as a program should write it with these contents.
Bytes ExpectedImage(ImageSpec spec, const std::string& description, const std::string& internalName,
                    const Table& table);

}  // namespace vorn::testing
