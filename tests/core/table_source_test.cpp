// SPDX-License-Identifier: MIT
// A table from a COM file or a table file, told apart by content, and the
// failures of each kind as its own reader reports them.
#include "core/table_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <variant>

#include "tests/core/test_files.h"
#include "tests/support/images.h"
#include "tests/support/temp_dir.h"

namespace vorn {
namespace {

using testing::BuildImage;
using testing::ImageSpec;

// The range constructor copies by length, so NUL bytes inside an image survive. Building the
// string from a plain character pointer would stop at the first of them.
std::string AsText(const testing::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Image(ImageSpec spec) { return AsText(BuildImage(spec)); }

// Every entry differs from the identity, because i = 255 - i has no whole solution: 0 gives 255
// and 65 gives 190. A reader that left even one entry at its identity value would therefore fail
// the comparison.
TranslationTable Shifted() {
  TranslationTable table{};
  for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
  return table;
}

// The variant tells which reader reported the failure, and the names keep that apart: a missing
// file is "ImageNotFound" from one and "NotFound" from the other. Comparing text also makes a
// failed expectation readable.
std::string ProblemName(const std::variant<ImageReadResult, TableFileProblem>& problem) {
  if (const auto* image = std::get_if<ImageReadResult>(&problem)) {
    switch (*image) {
      case ImageReadResult::ImageLoaded:
        return "ImageLoaded";
      case ImageReadResult::ImageNotFound:
        return "ImageNotFound";
      case ImageReadResult::ImageReadError:
        return "ImageReadError";
      case ImageReadResult::UnknownVersion:
        return "UnknownVersion";
      case ImageReadResult::InvalidFormat:
        return "InvalidFormat";
    }
  }
  switch (std::get<TableFileProblem>(problem)) {
    case TableFileProblem::NotFound:
      return "NotFound";
    case TableFileProblem::ReadError:
      return "ReadError";
    case TableFileProblem::BadVersion:
      return "BadVersion";
    case TableFileProblem::IllegalTranslationDirective:
      return "IllegalTranslationDirective";
    case TableFileProblem::IllegalDirective:
      return "IllegalDirective";
    case TableFileProblem::MultipleDescriptions:
      return "MultipleDescriptions";
  }
  return "?";
}

// One input and its expected outcome. The rows are brace-initialised by position, so the field
// order matters. When problem is set, only excerpt is compared with it; kind, description and
// table are then left as {} or "" and not looked at.
struct Case {
  std::string name;
  std::string bytes;
  const char* problem;  // nullptr: read
  std::string excerpt;
  TableSourceKind kind;
  std::string description;
  TranslationTable table;
};

// Both the in-memory test and the file test run over these rows, so a new row is checked both
// ways. The specs change one or two fields each and leave the rest at the ImageSpec defaults.
std::vector<Case> Cases() {
  ImageSpec filter;
  filter.table = Shifted();
  ImageSpec driver;
  driver.signature = "VORN11";
  driver.internalName = "DRIVER";
  ImageSpec lowerCase;
  lowerCase.signature = "vorn10";
  ImageSpec cutShort;
  cutShort.length = 355;  // the table would end at 356
  ImageSpec sixtyFour;
  // This length and the 65537 below are the two sides of the size limit: the first must be read,
  // the second must give InvalidFormat.
  sixtyFour.length = 65536;
  ImageSpec tooLong;
  tooLong.length = 65537;
  // The signature in the last bytes, the header cut short.
  std::string headerAtEnd(258, '\0');
  // Byte 3 holds 250, the same offset at which the next line puts the signature. The cast is
  // needed because 250 does not fit a signed char.
  headerAtEnd[3] = static_cast<char>(250);
  // Six characters replace six, so the length stays 258. The signature ends at 256 and just two
  // bytes follow it.
  headerAtEnd.replace(250, 6, "VORN10");

  TranslationTable aToB = IdentityTable();
  // 'a' is 0x61 and 'b' is 0x62, so this is the table the line "T x61 x62" has to produce.
  aToB['a'] = 'b';
  TranslationTable written = Shifted();
  // A line is cut at 255 characters. "D " takes two of them, which leaves 253 of these 300 for the
  // description.
  const std::string longDescription(300, 'd');

  // Order within a text matters in several rows. In "T 1 2 3", "Q", "V VORN12" the T line with a
  // third value passes, Q is reported, and the wrong version after it is never reached.
  return {
      {"a filter", Image(filter), nullptr, "", TableSourceKind::ComFile, filter.description,
       filter.table},
      {"a driver", Image(driver), nullptr, "", TableSourceKind::ComFile, driver.description,
       IdentityTable()},
      {"a COM file as long as one can be", Image(sixtyFour), nullptr, "", TableSourceKind::ComFile,
       sixtyFour.description, IdentityTable()},
      {"fields beyond the end", Image(cutShort), "InvalidFormat", "", {}, "", {}},
      {"a COM file too long", Image(tooLong), "InvalidFormat", "", {}, "", {}},
      {"a header cut short", headerAtEnd, "InvalidFormat", "", {}, "", {}},
      {"a signature in small letters is no COM file",
       Image(lowerCase),
       "IllegalDirective",
       Image(lowerCase).substr(0, 20),
       {},
       "",
       {}},
      {"empty: the identity", "", nullptr, "", TableSourceKind::TableFile, "", IdentityTable()},
      {"comments only", "; nothing\r\n\r\n   ; more\r\n", nullptr, "", TableSourceKind::TableFile,
       "", IdentityTable()},
      {"as written", FormatTableFile(written, "Shifted  ", 9), nullptr, "",
       TableSourceKind::TableFile, "Shifted", written},
      {"a few lines", "d  Lower a  \nT x61 x62\n", nullptr, "", TableSourceKind::TableFile,
       "Lower a", aToB},
      {"the later description wins", "D first\nD second\n", nullptr, "", TableSourceKind::TableFile,
       "second", IdentityTable()},
      {"a long D line is cut with its line", "D " + longDescription + "\n", nullptr, "",
       TableSourceKind::TableFile, longDescription.substr(0, 253), IdentityTable()},
      {"a shell script", "#!/bin/sh\necho hello\n", "IllegalDirective", "#!/bin/sh", {}, "", {}},
      {"a bad T line", "T x61 x62\nT x61\n", "IllegalTranslationDirective", "T x61", {}, "", {}},
      {"the first bad line decides", "T 1 2 3\nQ\nV VORN12\n", "IllegalDirective", "Q", {}, "", {}},
      {"another version", "V VORN12\n", "BadVersion", "", {}, "", {}},
  };
}

// A failing ASSERT returns from this helper but not from the calling test, so the loops go on to
// the next case.
void ExpectRead(const Case& c, const TableSourceRead& read) {
  if (c.problem != nullptr) {
    ASSERT_FALSE(read.source.has_value());
    EXPECT_EQ(ProblemName(read.problem), c.problem);
    EXPECT_EQ(read.excerpt, c.excerpt);
    // A failed read has no source, so the checks below, which dereference it, must not run.
    return;
  }
  ASSERT_TRUE(read.source.has_value()) << ProblemName(read.problem) << " " << read.excerpt;
  EXPECT_EQ(read.source->kind, c.kind);
  EXPECT_EQ(read.source->description, c.description);
  EXPECT_EQ(read.source->table, c.table);
}

TEST(TableSource, ToldApartByContent) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectRead(c, ParseTableSource(c.bytes));
  }
}

// The file reader gives what the bytes give, read in blocks or whole.
TEST(TableSource, AFileReadsAsItsBytes) {
  // The same file name serves each case, so a write has to replace the former contents entirely.
  // The name has no extension and gives no hint of the kind.
  testing::TempDir dir;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    dir.Write("table", c.bytes);
    ExpectRead(c, ReadTableSource(dir / "table"));
  }
}

// The signature VORN11 decides the flavour. The six letters of DRIVER come back padded with two
// blanks to eight, while a table file has no internal name and gives an empty one.
TEST(TableSource, ACOMFileKeepsItsNameAndFlavour) {
  ImageSpec driver;
  driver.signature = "VORN11";
  driver.internalName = "DRIVER";
  const TableSourceRead read = ParseTableSource(Image(driver));
  ASSERT_TRUE(read.source.has_value());
  EXPECT_EQ(read.source->flavour, Flavour::ResidentDriver);
  EXPECT_EQ(read.source->internalName, "DRIVER  ");
  const TableSourceRead table = ParseTableSource("D x\n");
  ASSERT_TRUE(table.source.has_value());
  EXPECT_EQ(table.source->internalName, "");
}

// A table file far longer than one block: lines on either side of every cut
// are read, and a bad line far in is found.
TEST(TableSource, ALongTableFileIsReadToItsEnd) {
  testing::TempDir dir;
  // Each comment line is 50 bytes with its CR LF, so the loop stops after 6000 lines at exactly
  // 300000 bytes.
  std::string text;
  while (text.size() < 300000) text += "; a comment line of some length, again and again\r\n";
  TranslationTable expected = IdentityTable();
  expected[1] = 2;
  expected[255] = 0;
  // One T line stands before the filler and one after it. Losing what was read early, or stopping
  // early, would each leave a wrong entry in the table.
  const std::string good = "T 1 2\r\n" + text + "T 255 0\r\nD the end\r\n";
  dir.Write("long", good);
  const TableSourceRead read = ReadTableSource(dir / "long");
  ASSERT_TRUE(read.source.has_value());
  EXPECT_EQ(read.source->table, expected);
  EXPECT_EQ(read.source->description, "the end");

  dir.Write("bad", text + "oops\r\n");
  const TableSourceRead bad = ReadTableSource(dir / "bad");
  EXPECT_EQ(ProblemName(bad.problem), "IllegalDirective");
  EXPECT_EQ(bad.excerpt, "oops");
}

// The default lookup finds Upper.TBL under a name in small letters, while NameLookup::Exact does
// not. The miss carries the image reader's name, since without contents there is nothing to tell
// the kinds apart by.
TEST(TableSource, ANameExactlyAsGivenOrFoundWithoutRegardToCase) {
  testing::TempDir dir;
  dir.Write("Upper.TBL", "T 1 2\n");
  EXPECT_TRUE(ReadTableSource(dir / "upper.tbl").source.has_value());
  const TableSourceRead exact = ReadTableSource(dir / "upper.tbl", NameLookup::Exact);
  EXPECT_FALSE(exact.source.has_value());
  EXPECT_EQ(ProblemName(exact.problem), "ImageNotFound");
  EXPECT_TRUE(ReadTableSource(dir / "Upper.TBL", NameLookup::Exact).source.has_value());
}

TEST(TableSource, AFileThatCannotBeRead) {
  testing::TempDir dir;
  EXPECT_EQ(ProblemName(ReadTableSource(dir / "missing").problem), "ImageNotFound");
  // This must be an ASSERT: without the folder, the next check would meet a missing name instead
  // of something that exists but cannot be read.
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  EXPECT_EQ(ProblemName(ReadTableSource(dir / "folder").problem), "ImageReadError");
  const std::string failing = testing::FileThatFailsToRead();
  // Skipping returns from the test here, after the checks above have already run.
  if (failing.empty()) GTEST_SKIP() << "no file here fails to read";
  EXPECT_EQ(ProblemName(ReadTableSource(failing).problem), "ImageReadError");
}

}  // namespace
}  // namespace vorn
