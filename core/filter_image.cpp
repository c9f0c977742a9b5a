// SPDX-License-Identifier: MIT
// Parsing and patching a filter image on bytes, and reading and writing it
// around them. The header sits at the offset held in byte 3; all field offsets
// in it count from the start of the file. The checks look at the first
// kMaxCheckedImageBytes only, so every field lies there; a longer image is
// carried along whole and written back whole.
#include "core/filter_image.h"

#include <algorithm>
#include <cstring>

#include "core/host_files.h"
#include "core/table.h"

namespace vorn {

namespace {

constexpr std::size_t kHeaderLength = 12;
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kTableLength = 256;

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Copies the first count characters of text to at, blanks where text is shorter.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text,
             std::size_t count) {
  const std::string field = FitText(text, count);
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

ImageReadResult ParseFilterImage(std::vector<std::uint8_t> bytes, FilterImage& image,
                                 ImageContents& contents, std::string* foundSignature) {
  if (bytes.size() > kMaxImageBytes) return ImageReadResult::InvalidFormat;
  const std::size_t n = std::min(bytes.size(), kMaxCheckedImageBytes);
  if (n < 4) return ImageReadResult::InvalidFormat;
  const std::size_t h = bytes[3];
  if (h + kHeaderLength > n) return ImageReadResult::InvalidFormat;

  const char* signature = reinterpret_cast<const char*>(bytes.data() + h);
  Flavour flavour;
  if (std::memcmp(signature, "VORN10", 6) == 0) {
    flavour = Flavour::Filter;
  } else if (std::memcmp(signature, "VORN11", 6) == 0) {
    flavour = Flavour::ResidentDriver;
  } else {
    if (foundSignature != nullptr) foundSignature->assign(signature, 6);
    return ImageReadResult::UnknownVersion;
  }

  const std::uint8_t d = bytes[h + 6];
  const std::uint8_t L = bytes[h + 7];
  const std::uint16_t m = Word(bytes, h + 8);
  const std::uint16_t t = Word(bytes, h + 10);
  if (std::size_t{m} + kNameLength > n || std::size_t{d} + L > n ||
      std::size_t{t} + kTableLength > n) {
    return ImageReadResult::InvalidFormat;
  }

  contents.description.assign(reinterpret_cast<const char*>(bytes.data() + d), L);
  contents.internalName.assign(reinterpret_cast<const char*>(bytes.data() + m), kNameLength);
  std::copy_n(bytes.begin() + t, kTableLength, contents.table.begin());

  image.length = static_cast<std::uint32_t>(bytes.size());
  image.bytes = std::move(bytes);
  image.flavour = flavour;
  image.headerOffset = static_cast<std::uint8_t>(h);
  image.descriptionOffset = d;
  image.descriptionLength = L;
  image.nameOffset = m;
  image.tableOffset = t;
  return ImageReadResult::ImageLoaded;
}

bool PatchFilterImage(FilterImage& image, const ImageContents& contents) {
  // An image not made by ParseFilterImage may not hold its fields; nothing is
  // put outside the bytes.
  const std::size_t size = image.bytes.size();
  if (image.length > size ||
      std::size_t{image.descriptionOffset} + image.descriptionLength > size ||
      std::size_t{image.tableOffset} + kTableLength > size ||
      std::size_t{image.nameOffset} + kNameLength > size) {
    return false;
  }

  // Description, table, name: where they overlap the later one wins.
  PutText(image.bytes, image.descriptionOffset, contents.description, image.descriptionLength);
  std::copy(contents.table.begin(), contents.table.end(), image.bytes.begin() + image.tableOffset);
  PutText(image.bytes, image.nameOffset, contents.internalName, kNameLength);
  return true;
}

ImageReadResult ReadFilterImage(const std::string& fileName, FilterImage& image,
                                ImageContents& contents, std::string* foundSignature,
                                NameLookup lookup) {
  std::vector<std::uint8_t> bytes;
  switch (ReadFileBytes(fileName, kMaxImageBytes, bytes, lookup)) {
    case FileReadResult::Read:
      break;
    case FileReadResult::CannotOpen:
      return ImageReadResult::ImageNotFound;
    case FileReadResult::ReadError:
      return ImageReadResult::ImageReadError;
    case FileReadResult::TooLong:
      return ImageReadResult::InvalidFormat;
  }
  return ParseFilterImage(std::move(bytes), image, contents, foundSignature);
}

ImageWriteResult WriteFilterImage(FilterImage& image, const ImageContents& contents,
                                  const std::string& fileName, NameLookup lookup) {
  // Patched in a copy: when the file cannot be opened, the caller's image
  // stays as it was.
  FilterImage patched = image;
  if (!PatchFilterImage(patched, contents)) return ImageWriteResult::ImageWriteError;

  const std::string_view data(reinterpret_cast<const char*>(patched.bytes.data()), patched.length);
  const ReplaceResult result = ReplaceFile(fileName, data, lookup);
  if (result == ReplaceResult::CannotOpen) return ImageWriteResult::ImageCannotOpen;
  image = std::move(patched);
  return result == ReplaceResult::Replaced ? ImageWriteResult::ImageWritten
                                           : ImageWriteResult::ImageWriteError;
}

}  // namespace vorn
