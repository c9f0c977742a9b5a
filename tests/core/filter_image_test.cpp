// SPDX-License-Identifier: MIT
// The filter image on bytes: the header checks at their boundaries, the
// patch order of overlapping fields, the length and the untouched bytes. A
// few tests of the file wrappers for what only files show: missing and
// unreadable files, write-protected images, failed and exact writes.
#include "core/filter_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/core/test_files.h"

namespace vorn {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Checks parsing, patching and file handling of a filter image, using synthetic images whose true
// content is known byte by byte. A layout gives the size and the header values, the builder turns
// it into bytes, and a test parses these into an image plus its contents. Patch tests then change
// the contents, put them back and compare the whole image with an expected text edited by hand, so
// a stray write anywhere shows. The fixture at the end repeats the main paths through real files.
struct Layout {
  std::size_t size = 1000;
  std::uint8_t h = 16;
  std::uint8_t d = 40;
  std::uint8_t L = 30;
  std::uint16_t m = 100;
  std::uint16_t t = 200;
  const char* signature = "VORN10";
};

// An image of layout.size bytes: byte i is (i * 7 + 3) % 251, then the header,
// a description of letters, a name and a table that is not the identity.
std::vector<std::uint8_t> MakeImage(const Layout& layout) {
  // The background pattern gives bytes that no field wrote a predictable value that varies with
  // position, so a field read from the wrong place or a byte changed by mistake is visible in a
  // comparison.
  std::vector<std::uint8_t> bytes(layout.size);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
  // Writes past the end are dropped, so one builder also makes truncated images. With size 4 only
  // byte 3 is stored, which points to a header at 16 that is not there; with size 0 nothing is
  // stored.
  const auto put = [&bytes](std::size_t at, std::uint8_t value) {
    if (at < bytes.size()) bytes[at] = value;
  };
  put(3, layout.h);
  // Exactly six characters are copied, whatever they are, so a signature may hold zero bytes but
  // must point to at least six readable ones.
  for (std::size_t i = 0; i < 6; ++i)
    put(layout.h + i, static_cast<std::uint8_t>(layout.signature[i]));
  // The sum is wider than a byte, so a header offset of 255 puts this value at 261 and does not
  // wrap round to the front.
  put(layout.h + 6u, layout.d);
  put(layout.h + 7u, layout.L);
  // Two-byte offsets are stored low byte first: 0x0F01 becomes 0x01 at h + 8 and 0x0F at h + 9.
  put(layout.h + 8u, static_cast<std::uint8_t>(layout.m & 0xFF));
  put(layout.h + 9u, static_cast<std::uint8_t>(layout.m >> 8));
  put(layout.h + 10u, static_cast<std::uint8_t>(layout.t & 0xFF));
  put(layout.h + 11u, static_cast<std::uint8_t>(layout.t >> 8));
  return bytes;
}

// A string lets tests cut out and replace ranges. Built from a range, it keeps zero bytes and has
// the same length as the image.
std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(FilterImage, ParsesTheFieldsNamedByTheHeader) {
  Layout layout;
  layout.signature = "VORN11";
  std::vector<std::uint8_t> bytes = MakeImage(layout);
  // The text has 33 characters and the field 30, so just the three trailing blanks fall outside
  // the copy below.
  const std::string description = "German umlauts folded to ASCII   ";
  std::copy_n(description.begin(), 30, bytes.begin() + 40);
  // The name field is 8 bytes wide and parsing keeps its trailing blanks, as the comparison with
  // the padded name below demands.
  std::copy_n("GERMAN  ", 8, bytes.begin() + 100);

  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(bytes, image, contents), ImageReadResult::ImageLoaded);
  EXPECT_EQ(image.flavour, Flavour::ResidentDriver);
  EXPECT_EQ(image.length, 1000u);
  EXPECT_EQ(image.bytes, bytes);
  EXPECT_EQ(image.headerOffset, 16);
  EXPECT_EQ(image.descriptionOffset, 40);
  EXPECT_EQ(image.descriptionLength, 30);
  EXPECT_EQ(image.nameOffset, 100);
  EXPECT_EQ(image.tableOffset, 200);
  EXPECT_EQ(contents.description, description.substr(0, 30));
  EXPECT_EQ(contents.internalName, "GERMAN  ");
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(contents.table[i], bytes[200 + i]);
}

TEST(FilterImage, TakesTwoByteOffsetsLowByteFirst) {
  Layout layout;
  layout.size = 4096;
  // With the bytes swapped these offsets would be 271 and 526, which also fit into 4096 bytes. The
  // load would still succeed, so the offsets themselves have to be compared.
  layout.m = 0x0F01;  // 3841
  layout.t = 0x0E02;  // 3586
  const std::vector<std::uint8_t> bytes = MakeImage(layout);
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(bytes, image, contents), ImageReadResult::ImageLoaded);
  EXPECT_EQ(image.nameOffset, 0x0F01);
  EXPECT_EQ(image.tableOffset, 0x0E02);
  EXPECT_EQ(contents.internalName,
            std::string(reinterpret_cast<const char*>(bytes.data() + 0x0F01), 8));
}

TEST(FilterImage, ChecksEveryFieldAgainstTheBytes) {
  struct Case {
    const char* name;
    Layout layout;
    ImageReadResult result;
  };
  // Applies one change to a default layout, so each case states only what differs from an image
  // that loads.
  const auto with = [](auto change) {
    Layout layout;
    change(layout);
    return layout;
  };
  // A field may end exactly at the image size but not beyond it. In 1000 bytes the last good name
  // offset is 992 (992 + 8) and the last good table offset is 744 (744 + 256); one more is refused
  // in both cases.
  const Case kCases[] = {
      {"empty file", with([](Layout& l) { l.size = 0; }), ImageReadResult::InvalidFormat},
      {"3 bytes", with([](Layout& l) { l.size = 3; }), ImageReadResult::InvalidFormat},
      {"4 bytes, header beyond", with([](Layout& l) { l.size = 4; }),
       ImageReadResult::InvalidFormat},
      {"header ends with the last byte", with([](Layout& l) {
         // The header takes 12 bytes: 255 + 12 = 267. The other fields move to the front because
         // their default places would not all fit into so short an image.
         l.size = 267;
         l.h = 255;
         l.d = 0;
         l.L = 0;
         l.m = 0;
         l.t = 0;
       }),
       ImageReadResult::ImageLoaded},
      {"header at 255 in 266 bytes", with([](Layout& l) {
         // One byte less cuts off the last header byte, the high byte of the table offset, while
         // the other fields still fit. Only the header can cause the refusal.
         l.size = 266;
         l.h = 255;
         l.m = 0;
         l.t = 0;
         l.L = 0;
       }),
       ImageReadResult::InvalidFormat},
      {"name ends with the last byte", with([](Layout& l) { l.m = 992; }),
       ImageReadResult::ImageLoaded},
      {"name one byte past the end", with([](Layout& l) { l.m = 993; }),
       ImageReadResult::InvalidFormat},
      {"name far past the end", with([](Layout& l) { l.m = 65535; }),
       ImageReadResult::InvalidFormat},
      {"table ends with the last byte", with([](Layout& l) { l.t = 744; }),
       ImageReadResult::ImageLoaded},
      {"table one byte past the end", with([](Layout& l) { l.t = 745; }),
       ImageReadResult::InvalidFormat},
      {"table far past the end", with([](Layout& l) { l.t = 65535; }),
       ImageReadResult::InvalidFormat},
      {"description ends with the last byte", with([](Layout& l) {
         // 145 + 255 = 400, just inside. The table moves to 0 because at its default place it
         // would end at 456 and fail the case for another reason.
         l.size = 400;
         l.d = 145;
         l.L = 255;
         l.t = 0;
       }),
       ImageReadResult::ImageLoaded},
      {"description one byte past the end", with([](Layout& l) {
         // 146 + 255 = 401, one byte more than the image has.
         l.size = 400;
         l.d = 146;
         l.L = 255;
         l.t = 0;
       }),
       ImageReadResult::InvalidFormat},
      {"empty description at offset 255", with([](Layout& l) {
         // An empty field needs no byte of its own, so its offset only has to lie within the size.
         // The table at 0 fills the 256 bytes exactly.
         l.size = 256;
         l.d = 255;
         l.L = 0;
         l.t = 0;
       }),
       ImageReadResult::ImageLoaded},
      {"fields overlapping the header", with([](Layout& l) {
         // Description 16..27 covers the whole header, the name its first 8 bytes, and the table
         // 0..255 both. Overlap is no error; only the bounds count.
         l.d = 16;
         l.L = 12;
         l.m = 16;
         l.t = 0;
       }),
       ImageReadResult::ImageLoaded},
      {"small letters in the signature", with([](Layout& l) { l.signature = "vorn10"; }),
       ImageReadResult::UnknownVersion},
      {"bad signature beats bad offsets", with([](Layout& l) {
         // Both the signature and the table offset are bad here. The expected result shows that
         // the signature is judged before the offsets.
         l.signature = "VORN12";
         l.t = 65535;
       }),
       ImageReadResult::UnknownVersion},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FilterImage image;
    // Marker values in both outputs show whether a refused parse has touched them: a caller may
    // keep its earlier image and contents after a failure.
    image.length = 77;
    ImageContents contents;
    contents.description = "kept";
    EXPECT_EQ(ParseFilterImage(MakeImage(c.layout), image, contents), c.result);
    if (c.result != ImageReadResult::ImageLoaded) {
      EXPECT_EQ(image.length, 77u) << "the caller's image must stay as it was";
      EXPECT_EQ(contents.description, "kept");
    } else {
      EXPECT_EQ(image.length, c.layout.size);
    }
  }
}

TEST(FilterImage, GivesTheSignatureAsFoundWithUnknownVersion) {
  Layout layout;
  layout.signature = "vorn10";
  FilterImage image;
  ImageContents contents;
  std::string found;
  ASSERT_EQ(ParseFilterImage(MakeImage(layout), image, contents, &found),
            ImageReadResult::UnknownVersion);
  EXPECT_EQ(found, "vorn10");

  // Zero, high and control bytes must come back unchanged. The call also reuses the string that
  // still holds the first signature, so the old value has to be replaced.
  layout.signature = "V\0R\xffX\x01";
  ASSERT_EQ(ParseFilterImage(MakeImage(layout), image, contents, &found),
            ImageReadResult::UnknownVersion);
  // The explicit length is needed, since a string made from the bare literal would stop at the
  // zero byte and hold only "V".
  EXPECT_EQ(found, std::string("V\0R\xffX\x01", 6));
  // The signature is optional for the caller.
  EXPECT_EQ(ParseFilterImage(MakeImage(layout), image, contents), ImageReadResult::UnknownVersion);
}

TEST(FilterImage, LongerImagesAreCheckedInTheirFirst4096Bytes) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint16_t t;
    ImageReadResult result;
  };
  // Fields must end within the first 4096 bytes even when the file goes on: 3840 + 256 = 4096
  // loads, while 3841 + 256 = 4097 is refused although byte 4097 exists. The whole image may have
  // 65536 bytes at most.
  constexpr Case kCases[] = {
      {"4096 bytes, table at the end", 4096, 3840, ImageReadResult::ImageLoaded},
      {"4097 bytes, table at the end of the first 4096", 4097, 3840, ImageReadResult::ImageLoaded},
      {"4097 bytes, table reaching byte 4097", 4097, 3841, ImageReadResult::InvalidFormat},
      {"64 KiB, table beyond 4096", 65536, 5000, ImageReadResult::InvalidFormat},
      {"64 KiB, fields in front", 65536, 200, ImageReadResult::ImageLoaded},
      {"one byte over 64 KiB", 65537, 200, ImageReadResult::InvalidFormat},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    layout.size = c.size;
    layout.t = c.t;
    const std::vector<std::uint8_t> bytes = MakeImage(layout);
    FilterImage image;
    ImageContents contents;
    ASSERT_EQ(ParseFilterImage(bytes, image, contents), c.result);
    if (c.result != ImageReadResult::ImageLoaded) continue;
    // The limit on field positions does not shorten the image: length and bytes cover all of it,
    // so the tail is there to be written back.
    EXPECT_EQ(image.length, c.size);
    EXPECT_EQ(image.bytes, bytes);

    // Patched whole, only the table changed.
    contents.table.fill(0xAA);
    // The description and the name are stored again too, but with the values just parsed, so their
    // bytes stay equal.
    ASSERT_TRUE(PatchFilterImage(image, contents));
    std::string expected = Text(bytes);
    expected.replace(c.t, 256, std::string(256, '\xAA'));
    EXPECT_EQ(Text(image.bytes), expected);
  }
}

TEST(FilterImage, PatchChangesOnlyTheFields) {
  const Layout layout;  // d 40, L 30, m 100, t 200 in 1000 bytes
  const std::vector<std::uint8_t> bytes = MakeImage(layout);
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(bytes, image, contents), ImageReadResult::ImageLoaded);

  // Longer texts are cut to the field, not refused: 30 characters of the description are stored,
  // and "NEWNAME12345" becomes "NEWNAME1". Without the cut they would run into the bytes behind.
  contents.description = "New description, longer than thirty characters";
  contents.internalName = "NEWNAME12345";
  for (std::size_t i = 0; i < 256; ++i) contents.table[i] = static_cast<std::uint8_t>(255 - i);
  ASSERT_TRUE(PatchFilterImage(image, contents));

  // The expected image starts from the original bytes and changes just the three fields, so the
  // comparison also covers the header and the gaps.
  std::string expected = Text(bytes);
  expected.replace(40, 30, contents.description.substr(0, 30));
  for (std::size_t i = 0; i < 256; ++i) expected[200 + i] = static_cast<char>(255 - i);
  expected.replace(100, 8, "NEWNAME1");
  EXPECT_EQ(image.length, 1000u);
  EXPECT_EQ(Text(image.bytes), expected);
}

TEST(FilterImage, ShortTextsArePaddedWithBlanks) {
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(MakeImage(Layout{}), image, contents), ImageReadResult::ImageLoaded);
  contents.description = "short";
  contents.internalName = "AB";
  ASSERT_TRUE(PatchFilterImage(image, contents));
  const std::string patched = Text(image.bytes);
  // 5 + 25 blanks fill the 30 bytes and 2 + 6 the name, so no rest of an earlier, longer text
  // shows through.
  EXPECT_EQ(patched.substr(40, 30), "short" + std::string(25, ' '));
  EXPECT_EQ(patched.substr(100, 8), "AB      ");
}

TEST(FilterImage, OverlappingFieldsArePutDescriptionThenTableThenName) {
  // Description 40..69 overlaps the table 60..315, whose bytes 100..107 are the name.
  Layout layout;
  layout.t = 60;
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(MakeImage(layout), image, contents), ImageReadResult::ImageLoaded);
  contents.description = std::string(30, 'D');
  contents.internalName = "NNNNNNNN";
  contents.table.fill('T');
  ASSERT_TRUE(PatchFilterImage(image, contents));
  const std::string patched = Text(image.bytes);
  // Only 40..59 keep the description, because the table is put later and takes 60..69. The name
  // comes last and takes 100..107 from the table, which goes on to 315 (108 + 208 = 316).
  EXPECT_EQ(patched.substr(40, 20), std::string(20, 'D'));
  EXPECT_EQ(patched.substr(60, 40), std::string(40, 'T'));
  EXPECT_EQ(patched.substr(100, 8), "NNNNNNNN");
  EXPECT_EQ(patched.substr(108, 208), std::string(208, 'T'));

  // Parsed again, the fields show the same overlap.
  ASSERT_EQ(ParseFilterImage(image.bytes, image, contents), ImageReadResult::ImageLoaded);
  // Table entry i lies at byte 60 + i, so entry 39 is byte 99, still table, and entry 40 is byte
  // 100, the first letter of the name. Storing overlapping fields therefore does not give back the
  // same contents.
  EXPECT_EQ(contents.description, std::string(20, 'D') + std::string(10, 'T'));
  EXPECT_EQ(contents.table[39], 'T');
  EXPECT_EQ(contents.table[40], 'N');
}

TEST(FilterImage, EmptyDescriptionStoresNothing) {
  Layout layout;
  layout.L = 0;
  const std::vector<std::uint8_t> bytes = MakeImage(layout);
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(bytes, image, contents), ImageReadResult::ImageLoaded);
  EXPECT_EQ(contents.description, "");
  // With a length of 0 the given text is cut to nothing, and the bytes at the description offset
  // keep their old values.
  contents.description = "ignored";
  ASSERT_TRUE(PatchFilterImage(image, contents));
  EXPECT_EQ(Text(image.bytes).substr(40, 10), Text(bytes).substr(40, 10));
}

TEST(FilterImage, PatchedAndParsedAgainGivesTheSameContents) {
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(MakeImage(Layout{}), image, contents), ImageReadResult::ImageLoaded);
  ImageContents stored;
  // The texts fill their fields exactly (11 + 19 = 30 characters, and 8 for the name). Shorter or
  // longer ones would come back padded or cut and not compare equal.
  stored.description = "Round trip " + std::string(19, '.');
  stored.internalName = "ROUNDTRP";
  for (std::size_t i = 0; i < 256; ++i) stored.table[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  ASSERT_TRUE(PatchFilterImage(image, stored));
  FilterImage again;
  ImageContents loaded;
  ASSERT_EQ(ParseFilterImage(image.bytes, again, loaded), ImageReadResult::ImageLoaded);
  EXPECT_EQ(loaded.description, stored.description);
  EXPECT_EQ(loaded.internalName, stored.internalName);
  EXPECT_EQ(loaded.table, stored.table);
  EXPECT_EQ(again.bytes, image.bytes);
}

TEST(FilterImage, AnImageWhoseFieldsLieOutsideItsBytesIsNotPatched) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint32_t length;
    std::uint8_t d;
    std::uint8_t L;
    std::uint16_t m;
    std::uint16_t t;
  };
  // The table case ends at 50 + 256 = 306 of 100 bytes, the description case at 200 + 101 = 301 of
  // 300. In the last case all fields fit, but the stated length is one more than the bytes held.
  constexpr Case kCases[] = {
      {"table past the end", 100, 100, 0, 0, 0, 50},
      {"name past the end", 100, 100, 0, 0, 93, 0},
      {"description past the end", 300, 300, 200, 101, 0, 0},
      {"length beyond the bytes", 300, 301, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The image is filled by hand, without a parse, so patching cannot rely on offsets checked
    // earlier and has to check them itself.
    FilterImage image;
    image.bytes.assign(c.size, 0);
    image.length = c.length;
    image.descriptionOffset = c.d;
    image.descriptionLength = c.L;
    image.nameOffset = c.m;
    image.tableOffset = c.t;
    ImageContents contents;
    // Sevens over an image of zeros make even a partial write visible: a refused patch must not
    // store any field, also not one that would fit.
    contents.table.fill(7);
    const std::vector<std::uint8_t> before = image.bytes;
    EXPECT_FALSE(PatchFilterImage(image, contents));
    EXPECT_EQ(image.bytes, before);
  }
}

// The file wrappers.
class FilterImageFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  // The initializer uses the directory, so this member must stay declared after it.
  std::string file = dir / "IMAGE.COM";
};

TEST_F(FilterImageFileTest, ReadsAndWritesThroughFiles) {
  const std::vector<std::uint8_t> bytes = MakeImage(Layout{});
  // The name on disk is in small letters while the fixture's name is in capitals, so the read
  // succeeds only through the search without regard to case.
  WriteFile(dir / "image.com", bytes);
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ReadFilterImage(file, image, contents), ImageReadResult::ImageLoaded)
      << "found whatever the case of its name";
  EXPECT_EQ(image.bytes, bytes);

  contents.table.fill(0x55);
  contents.internalName = "WRITTEN ";
  const std::string out = dir / "OUT.COM";
  ASSERT_EQ(WriteFilterImage(image, contents, out), ImageWriteResult::ImageWritten);
  // Writing patches the contents into the image first, then stores its bytes, so the file and the
  // caller's image must both equal this text.
  std::string expected = Text(bytes);
  expected.replace(200, 256, std::string(256, '\x55'));
  expected.replace(100, 8, "WRITTEN ");
  EXPECT_EQ(ReadFile(out), expected) << "exactly length bytes, only the fields changed";
  EXPECT_EQ(Text(image.bytes), expected) << "the caller's image keeps the new fields";
}

TEST_F(FilterImageFileTest, LongerFilesAreWrittenBackWholeAndTooLongOnesRefused) {
  Layout layout;
  layout.size = 65536;
  const std::vector<std::uint8_t> bytes = MakeImage(layout);
  WriteFile(file, bytes);
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ReadFilterImage(file, image, contents), ImageReadResult::ImageLoaded);
  contents.table.fill(0xAA);
  ASSERT_EQ(WriteFilterImage(image, contents, dir / "OUT.COM"), ImageWriteResult::ImageWritten);
  // The expected text covers all 65536 bytes, so a writer that stored only the first 4096 would
  // fail here.
  std::string expected = Text(bytes);
  expected.replace(200, 256, std::string(256, '\xAA'));
  EXPECT_EQ(ReadFile(dir / "OUT.COM"), expected);

  layout.size = 65537;
  WriteFile(file, MakeImage(layout));
  EXPECT_EQ(ReadFilterImage(file, image, contents), ImageReadResult::InvalidFormat);
}

TEST_F(FilterImageFileTest, MissingFileOrDirectoryIsNotFound) {
  FilterImage image;
  ImageContents contents;
  EXPECT_EQ(ReadFilterImage(dir / "NOSUCH.COM", image, contents), ImageReadResult::ImageNotFound);
  // A directory and an empty name count as not found, the same as a missing file, and not as a
  // read error.
  EXPECT_EQ(ReadFilterImage(dir.path(), image, contents), ImageReadResult::ImageNotFound);
  EXPECT_EQ(ReadFilterImage("", image, contents), ImageReadResult::ImageNotFound);
}

TEST_F(FilterImageFileTest, AFailingReadIsAReadError) {
  const std::string failing = testing::FileThatFailsToRead();
  // Not every system offers such a file, so the test is skipped there rather than failed.
  if (failing.empty()) GTEST_SKIP() << "no file here whose read fails (/proc/self/mem)";
  FilterImage image;
  ImageContents contents;
  EXPECT_EQ(ReadFilterImage(failing, image, contents), ImageReadResult::ImageReadError);
}

TEST_F(FilterImageFileTest, AWriteProtectedImageCanBeLoaded) {
  WriteFile(file, MakeImage(Layout{}));
  chmod(file.c_str(), 0444);
  const std::string name = file;
  // Permission bits alone do not stop root, so the read runs as "nobody", who may read this file
  // but not write it. The result travels as an int and is compared as one.
  const int result = testing::RunAsNobody([&name] {
    FilterImage image;
    ImageContents contents;
    return static_cast<int>(ReadFilterImage(name, image, contents));
  });
  EXPECT_EQ(result, static_cast<int>(ImageReadResult::ImageLoaded));
}

TEST_F(FilterImageFileTest, WriteFailuresLeaveTheImageAndTheOldFileAlone) {
  const std::vector<std::uint8_t> bytes = MakeImage(Layout{});
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ParseFilterImage(bytes, image, contents), ImageReadResult::ImageLoaded);
  WriteFile(file, bytes);
  // The new table differs from the parsed one, so a patch made too early would show in the
  // comparison of the image bytes below.
  contents.table.fill(1);

  EXPECT_EQ(WriteFilterImage(image, contents, dir / "missing/OUT.COM"),
            ImageWriteResult::ImageCannotOpen);
  EXPECT_EQ(WriteFilterImage(image, contents, dir.path()), ImageWriteResult::ImageCannotOpen);
  EXPECT_EQ(image.bytes, bytes) << "nothing is put into the image when the file cannot be opened";

  // Writes to this device fail as if the disk were full, though opening it works. That separates a
  // write error from a file that cannot be opened.
  if (access("/dev/full", W_OK) == 0) {
    // Once the file is open the image may be patched, so the attempt gets a copy and the original
    // stays unpatched for the next step.
    FilterImage copy = image;
    EXPECT_EQ(WriteFilterImage(copy, contents, "/dev/full"), ImageWriteResult::ImageWriteError);
  }

  // Saving over a write-protected image is refused and leaves it as it was.
  chmod(file.c_str(), 0444);
  const std::string name = file;
  FilterImage copy = image;
  const int result = testing::RunAsNobody(
      [&] { return static_cast<int>(WriteFilterImage(copy, contents, name)); });
  EXPECT_EQ(result, static_cast<int>(ImageWriteResult::ImageCannotOpen));
  EXPECT_EQ(ReadFile(file), Text(bytes));
}

TEST_F(FilterImageFileTest, AnImageThatCannotBePatchedIsNotWritten) {
  FilterImage image;
  image.bytes.assign(100, 0);
  image.length = 100;
  image.tableOffset = 50;  // 50 + 256 > 100
  ImageContents contents;
  // The name could be opened, so the result is a write error and not a failed open.
  EXPECT_EQ(WriteFilterImage(image, contents, file), ImageWriteResult::ImageWriteError);
  // The failed patch must not leave an empty or partial file under the target name.
  EXPECT_EQ(ReadFile(file), "<missing>");
}

}  // namespace
}  // namespace vorn
