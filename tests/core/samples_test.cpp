// SPDX-License-Identifier: MIT
// The bundled samples load as what they claim to be, and the committed files
// are exactly what the generator writes.
#include "tools/samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/filter_image.h"
#include "core/table_file.h"
#include "tests/core/test_files.h"

namespace vorn {
namespace {

const std::string kSamples = std::string(VORN_SOURCE_DIR) + "/samples/";

TEST(Samples, ProgramsLoadWithTheirFlavourAndFields) {
  struct Case {
    const char* file;
    Flavour flavour;
    const char* description;
    const char* name;
  };
  const Case kCases[] = {
      {"GERMAN.COM", Flavour::Filter, "German umlauts and accents to ASCII", "GERMAN  "},
      {"GERMDRV.COM", Flavour::ResidentDriver, "German keyboard: umlauts typed as ASCII",
       "GERMDRV "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    FilterImage image;
    ImageContents contents;
    ASSERT_EQ(ReadFilterImage(kSamples + c.file, image, contents), ImageReadResult::ImageLoaded);
    EXPECT_EQ(image.flavour, c.flavour);
    EXPECT_EQ(image.bytes[0], 0xE9) << "a COM program starts with a near jump";
    EXPECT_EQ(image.descriptionLength, 40);
    EXPECT_EQ(contents.description,
              c.description + std::string(40 - std::strlen(c.description), ' '));
    EXPECT_EQ(contents.internalName, c.name);
    EXPECT_EQ(contents.table[0x81], 'u');
    EXPECT_EQ(contents.table[0x8E], 'A');
    EXPECT_EQ(contents.table[0xE1], 's');
    EXPECT_EQ(contents.table['A'], 'A');
    EXPECT_GE(image.length, 300u);
    EXPECT_LE(image.length, 1536u);
  }
}

TEST(Samples, TableFilesLoadWithoutProblems) {
  const auto noProblem = [](TableFileProblem, std::string_view excerpt) {
    ADD_FAILURE() << "problem in line " << excerpt;
    return ProblemAnswer::Stop;
  };
  const TableFileRead upper = ReadTableFile(kSamples + "UPPER.TBL", 40, noProblem);
  ASSERT_TRUE(upper.contents.has_value());
  TranslationTable expected = IdentityTable();
  for (int c = 'a'; c <= 'z'; ++c)
    expected[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 32);
  EXPECT_EQ(upper.contents->table, expected);
  EXPECT_EQ(upper.contents->description, "Small letters to capitals");

  const TableFileRead german = ReadTableFile(kSamples + "GERMAN.TBL", 40, noProblem);
  ASSERT_TRUE(german.contents.has_value());
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ReadFilterImage(kSamples + "GERMAN.COM", image, contents),
            ImageReadResult::ImageLoaded);
  EXPECT_EQ(german.contents->table, contents.table);
  EXPECT_EQ(german.contents->description, "German umlauts and accents to ASCII");
}

TEST(Samples, CommittedFilesAreWhatTheGeneratorWrites) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(samples::WriteSamples(dir.path(), failed)) << failed;
  for (const std::string& name : samples::SampleNames()) {
    SCOPED_TRACE(name);
    const std::string generated = testing::ReadFile(dir / name);
    EXPECT_NE(generated, "<missing>");
    EXPECT_TRUE(generated == testing::ReadFile(kSamples + name))
        << "samples/" << name << " differs from the generator's output; run make_samples";
  }
}

}  // namespace
}  // namespace vorn
