// SPDX-License-Identifier: MIT
// The filter image: a filter (VORN10) or resident driver (VORN11) COM program
// as a block of bytes, its 12-byte header found through the byte at offset 3,
// and the three fields the system edits: description, internal name, table.
// The format lives in functions on bytes (ParseFilterImage, PatchFilterImage)
// that know no file; ReadFilterImage and WriteFilterImage wrap them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/host_files.h"
#include "core/table.h"

namespace vorn {

// The checks look at the first kMaxCheckedImageBytes; a longer image, up to
// kMaxImageBytes, is carried along whole. Longer files are no COM programs.
inline constexpr std::size_t kMaxCheckedImageBytes = 4096;
inline constexpr std::size_t kMaxImageBytes = 65536;

enum class Flavour { Filter, ResidentDriver };

struct FilterImage {
  std::vector<std::uint8_t> bytes;  // the image as read; bytes.size() == length
  std::uint32_t length = 0;         // bytes read; exactly this many are written back
  Flavour flavour = Flavour::Filter;
  std::uint8_t headerOffset = 0;       // h, the byte at offset 3
  std::uint8_t descriptionOffset = 0;  // d
  std::uint8_t descriptionLength = 0;  // L
  std::uint16_t nameOffset = 0;        // m
  std::uint16_t tableOffset = 0;       // t
};

struct ImageContents {
  std::string description;   // read: exactly L bytes; written: its first L, blanks if short
  std::string internalName;  // read: exactly 8 bytes; written: its first 8, blanks if short
  TranslationTable table{};
};

enum class ImageReadResult {
  ImageLoaded,
  ImageNotFound,
  ImageReadError,
  UnknownVersion,
  InvalidFormat
};
enum class ImageWriteResult { ImageWritten, ImageCannotOpen, ImageWriteError };

// Checks bytes as an image and takes its fields out. Only with ImageLoaded are
// image (which takes the bytes) and contents filled; with UnknownVersion,
// foundSignature (when given) gets the six signature bytes as found. Otherwise
// the caller's records are left untouched. Gives ImageLoaded, UnknownVersion
// or InvalidFormat (also for more than kMaxImageBytes).
ImageReadResult ParseFilterImage(std::vector<std::uint8_t> bytes, FilterImage& image,
                                 ImageContents& contents, std::string* foundSignature = nullptr);

// Puts description (first L), table and internal name (first 8), in that
// order, into image.bytes: where they overlap, the later one wins. An image
// whose fields do not lie inside its bytes (one not made by ParseFilterImage)
// is left unchanged, and the answer is false.
bool PatchFilterImage(FilterImage& image, const ImageContents& contents);

// Reads the image named fileName (opened for reading only, found as lookup
// says) and parses it.
ImageReadResult ReadFilterImage(const std::string& fileName, FilterImage& image,
                                ImageContents& contents, std::string* foundSignature = nullptr,
                                NameLookup lookup = NameLookup::CaseBlind);

// Patches the image, then replaces fileName (found as lookup says) with its
// first length bytes.
// A failed write leaves an existing file as it was; with ImageCannotOpen the
// image's bytes are unchanged too. An image that cannot be patched is not
// written (ImageWriteError).
ImageWriteResult WriteFilterImage(FilterImage& image, const ImageContents& contents,
                                  const std::string& fileName,
                                  NameLookup lookup = NameLookup::CaseBlind);

}  // namespace vorn
