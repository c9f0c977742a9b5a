// SPDX-License-Identifier: MIT
// The sample programs as the build assembles them: the family's layout, the
// header through byte 3, the fields and a table that is GERMAN.TBL's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/filter_image.h"
#include "core/table_file.h"
#include "tests/core/test_files.h"

namespace vorn {
namespace {

// Assembled programs are read from kBuilt and the table files from kSources. Both directories come
// from macros that must be defined as strings when this test is compiled.
const std::string kBuilt = std::string(VORN_SAMPLES_DIR) + "/";
const std::string kSources = std::string(VORN_SOURCE_DIR) + "/samples/";

// The sample, or a failure that says why it is not there.
::testing::AssertionResult Loaded(const std::string& file, FilterImage& image,
                                  ImageContents& contents) {
  // The outputs are meant to be read only after success, so callers wrap the call in ASSERT_TRUE,
  // which ends the test on failure and prints the message returned here.
  const ImageReadResult result = ReadFilterImage(kBuilt + file, image, contents);
  if (result == ImageReadResult::ImageLoaded) return ::testing::AssertionSuccess();
  // Reached only when loading has failed; it separates a sample that was never built from one that
  // exists but is rejected.
  if (testing::ReadFile(kBuilt + file) == "<missing>") {
    return ::testing::AssertionFailure()
           << kBuilt << file << " has not been built: the target samples assembles it with nasm "
           << "(Debian package nasm)";
  }
  return ::testing::AssertionFailure() << kBuilt << file << " does not load";
}

TEST(Samples, ProgramsHaveTheFamilysLayout) {
  struct Case {
    const char* file;
    Flavour flavour;
    const char* description;
    const char* name;
  };
  // The names are padded with spaces to eight characters, which fills the gap between nameOffset
  // 56 and tableOffset 64.
  const Case kCases[] = {
      {"GERMAN.COM", Flavour::Filter, "German umlauts and accents to ASCII", "GERMAN  "},
      {"GERMDRV.COM", Flavour::ResidentDriver, "German keyboard: umlauts typed as ASCII",
       "GERMDRV "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    FilterImage image;
    ImageContents contents;
    ASSERT_TRUE(Loaded(c.file, image, contents));
    EXPECT_EQ(image.flavour, c.flavour);
    // The header right behind the jump, the fields one after the other.
    EXPECT_EQ(image.headerOffset, 4);
    EXPECT_EQ(image.descriptionOffset, 16);
    EXPECT_EQ(image.descriptionLength, 40);
    EXPECT_EQ(image.nameOffset, 56);
    EXPECT_EQ(image.tableOffset, 64);
    // The loaded description keeps its padding: the 35 characters for GERMAN.COM are followed by 5
    // spaces. A description in kCases must not exceed 40 characters, or the unsigned subtraction
    // would wrap.
    EXPECT_EQ(contents.description,
              c.description + std::string(40 - std::strlen(c.description), ' '));
    EXPECT_EQ(contents.internalName, c.name);
    // A near jump over the data to code behind the table.
    ASSERT_EQ(image.bytes[0], 0xE9) << "a COM program starts with a near jump";
    // The distance is stored low byte first and counts from the end of the three-byte jump. Bytes
    // E9 3D 01 would give 3 + 61 + 256 = 320, the first offset behind the 256-byte table at 64 and
    // so the lowest entry accepted. A backward jump would read as a large number and fail the
    // check against the length.
    const unsigned entry = 3u + image.bytes[1] + 256u * image.bytes[2];
    EXPECT_GE(entry, image.tableOffset + 256u);
    EXPECT_LT(entry, image.length);
    EXPECT_GE(image.length, 300u);
    EXPECT_LE(image.length, 1536u);
  }
}

TEST(Samples, ProgramsCarryTheTableOfGermanTbl) {
  // ADD_FAILURE records the problem without returning, which the lambda needs because it still has
  // to give an answer.
  const auto noProblem = [](TableFileProblem, std::string_view excerpt) {
    ADD_FAILURE() << "problem in line " << excerpt;
    return ProblemAnswer::Stop;
  };
  const TableFileRead german = ReadTableFile(kSources + "GERMAN.TBL", 40, noProblem);
  // Must be fatal, since the lines below dereference the optional.
  ASSERT_TRUE(german.contents.has_value());
  EXPECT_EQ(german.contents->description, "German umlauts and accents to ASCII");
  const TranslationTable& table = german.contents->table;
  // These samples show that the table really translates some codes and leaves others alone.
  // Without them, the comparison below would also pass if file and programs all held an identity
  // table.
  EXPECT_EQ(table[0x81], 'u');
  EXPECT_EQ(table[0x8E], 'A');
  EXPECT_EQ(table[0xE1], 's');
  EXPECT_EQ(table['A'], 'A');
  EXPECT_EQ(table[0x9B], 0x9B);
  for (const char* file : {"GERMAN.COM", "GERMDRV.COM"}) {
    SCOPED_TRACE(file);
    FilterImage image;
    ImageContents contents;
    ASSERT_TRUE(Loaded(file, image, contents));
    // Compares the complete table, so a change to GERMAN.TBL has to show up in both assembled
    // programs.
    EXPECT_EQ(contents.table, table);
  }
}

TEST(Samples, UpperTblLoadsWithoutProblems) {
  const auto noProblem = [](TableFileProblem, std::string_view excerpt) {
    ADD_FAILURE() << "problem in line " << excerpt;
    return ProblemAnswer::Stop;
  };
  const TableFileRead upper = ReadTableFile(kSources + "UPPER.TBL", 40, noProblem);
  ASSERT_TRUE(upper.contents.has_value());
  // Starting from identity means that any code outside a to z must map to itself for the
  // comparison to pass.
  TranslationTable expected = IdentityTable();
  // Capitals lie 32 below the small letters in ASCII: 'a' is 97 and becomes 65, 'z' is 122 and
  // becomes 90.
  for (int c = 'a'; c <= 'z'; ++c)
    expected[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 32);
  EXPECT_EQ(upper.contents->table, expected);
  EXPECT_EQ(upper.contents->description, "Small letters to capitals");
}

}  // namespace
}  // namespace vorn
