// SPDX-License-Identifier: MIT
// In-process: the command line, the folding of names, description fitting,
// the inversion mark, and the run giving its exit code.
#include "transfer/transfer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/transfer/vornship_test_support.h"

namespace vorn {
namespace {

// Calls the transfer functions directly and compares what they return and append with literal
// tables, then makes whole runs on real files. The later functions rest on the earlier ones:
// parsing folds the names and looks for ".com", and a run takes the parsed request together with
// the output located for it. The run tests therefore go through ParseTransferArguments,
// LocateOutput and RunTransfer in that order. Texts with a fixed layout are compared whole and
// then cut into rows by SplitLines, so that row counts and columns can be checked too.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));  // an unended last line shows as a row too
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // Past the line break. A final break leaves start at the end of the text and adds no row:
    // "a\n\n" gives "a" and "", not a third empty row.
    start = end + 1;
  }
  return lines;
}

TEST(FoldArgument, FoldsCapitalsOnly) {
  struct Case {
    const char* name;
    // A std::string, not a char pointer, so that the case with a zero byte keeps its three bytes.
    std::string argument;
    std::string folded;
  };
  // The four bytes @ [ ` { lie directly beside A..Z and a..z, so a range that is off by one shows
  // here.
  const Case kCases[] = {
      {"ascii capitals", "GERMAN.COM", "german.com"},
      {"mixed case and digits", "Vorn1.CoM", "vorn1.com"},
      {"bytes around A..Z stay", "@[`{", "@[`{"},
      {"small letters stay", "abc", "abc"},
      {"C cedilla", "\x80", "\x87"},
      {"A diaeresis", "\x8E", "\x84"},
      {"A ring", "\x8F", "\x86"},
      {"E acute", "\x90", "\x82"},
      {"AE ligature", "\x92", "\x91"},
      {"O diaeresis", "\x99", "\x94"},
      {"U diaeresis", "\x9A", "\x81"},
      {"N tilde", "\xA5", "\xA4"},
      {"small code page letters stay", "\x84\x87\x81\xA4", "\x84\x87\x81\xA4"},
      {"other high bytes stay", "\x8D\x9B\xA6\xFF\xE1", "\x8D\x9B\xA6\xFF\xE1"},
      {"empty", "", ""},
      {"zero byte kept", std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FoldArgument(c.argument), c.folded);
  }
}

// Goes through the 256 one-byte strings. The table above says which bytes change and into what;
// the count of 34 catches a further byte that folds but is not listed there.
TEST(FoldArgument, ChangesExactlyTheTwentySixAndTheEight) {
  int changed = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    if (FoldArgument(one) != one) ++changed;
  }
  EXPECT_EQ(changed, 26 + 8);
}

TEST(ContainsComExtension, FindsFourCharactersAnywhere) {
  struct Case {
    const char* name;
    bool expected;
  };
  const Case kCases[] = {
      {"a.com", true},        {"x.command", true}, {".com", true},
      {"dir.com/file", true}, {"a.co", false},     {"acom", false},
      {"a.c om", false},      {"", false},         {"A.COM", false},  // only folded names are asked
      {"a.tbl", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContainsComExtension(c.name), c.expected);
  }
}

TEST(ParseTransferArguments, BuildsTheRequest) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* flavour;
    const char* content;
    const char* output;
    TransferType type;
    bool invert;
  };
  const Case kCases[] = {
      {"two COM names", {"a.com", "b.com"}, "a.com", "", "b.com", TransferType::ComToCom, false},
      {"two names, second without .com is a table file, nothing appended",
       {"a.com", "b"},
       "a.com",
       "",
       "b",
       TransferType::ComToTable,
       false},
      {"two names, first completed",
       {"a", "b.tbl"},
       "a.com",
       "",
       "b.tbl",
       TransferType::ComToTable,
       false},
      {"three names, table file",
       {"A.COM", "B.TBL", "OUT"},
       "a.com",
       "b.tbl",
       "out.com",
       TransferType::TableToCom,
       false},
      {"three names, COM contents",
       {"a", "B.Com", "c"},
       "a.com",
       "b.com",
       "c.com",
       TransferType::ComContentsToCom,
       false},
      {"f t o: the second name never gets .com",
       {"f", "t", "o"},
       "f.com",
       "t",
       "o.com",
       TransferType::TableToCom,
       false},
      {"f.tbl does not contain .com",
       {"f.tbl", "x.com"},
       "f.tbl.com",
       "",
       "x.com",
       TransferType::ComToCom,
       false},
      {".com anywhere counts",
       {"x.command", "y.commands", "z.com.bak"},
       "x.command",
       "y.commands",
       "z.com.bak",
       TransferType::ComContentsToCom,
       false},
      {"switch first", {"/i", "a", "b"}, "a.com", "", "b", TransferType::ComToTable, true},
      {"capital switch between",
       {"a", "/I", "b", "c"},
       "a.com",
       "b",
       "c.com",
       TransferType::TableToCom,
       true},
      {"dash switch last",
       {"a", "b.com", "-i"},
       "a.com",
       "",
       "b.com",
       TransferType::ComToCom,
       true},
      {"capital dash switch",
       {"a", "-I", "b.com"},
       "a.com",
       "",
       "b.com",
       TransferType::ComToCom,
       true},
      {"/x is a name", {"/x", "b.com"}, "/x.com", "", "b.com", TransferType::ComToCom, false},
      {"/ii is a name", {"a", "/ii"}, "a.com", "", "/ii", TransferType::ComToTable, false},
      {"-x is a name", {"a", "b", "-x"}, "a.com", "b", "-x.com", TransferType::TableToCom, false},
      {"i alone is a name", {"a", "i"}, "a.com", "", "i", TransferType::ComToTable, false},
      {"code page capitals folded",
       {"\x8E\x99.COM", "\x9A"},
       "\x84\x94.com",
       "",
       "\x81",
       TransferType::ComToTable,
       false},
      {"paths kept",
       {"dir/SUB/F", "../T.TBL", "/tmp/O"},
       "dir/sub/f.com",
       "../t.tbl",
       "/tmp/o.com",
       TransferType::TableToCom,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<TransferRequest> request = ParseTransferArguments(c.arguments);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->flavour.folded, c.flavour);
    EXPECT_EQ(request->content.folded, c.content);
    EXPECT_EQ(request->output.folded, c.output);
    EXPECT_EQ(request->transferType, c.type);
    EXPECT_EQ(request->invert, c.invert);
  }
}

// The switch does not count as a name: two or three names must remain without it, and it may stand
// on the line once, whichever of its forms is used.
TEST(ParseTransferArguments, RefusesUsageErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case kCases[] = {
      {"nothing", {}},
      {"one name", {"a.com"}},
      {"the switch alone", {"/i"}},
      {"one name and the switch", {"-I", "a"}},
      {"switch twice, same form", {"a", "b", "/i", "/i"}},
      {"switch twice, other forms and places", {"-i", "a", "b", "c", "/I"}},
      {"switch twice before too few names", {"/i", "-i"}},
      {"a fourth name", {"a.com", "b.com", "c.com", "d.com"}},
      {"a fourth name with the switch", {"a", "b", "/i", "c", "d"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseTransferArguments(c.arguments).has_value());
  }
}

// The mark takes the last two characters of the field, so the length never changes: "My filter"
// (9) becomes "My filt" and "/i". A field of 1 has room for the "i" alone, a field of 0 for
// nothing.
TEST(MarkInverted, WritesOnlyInsideTheField) {
  struct Case {
    const char* name;
    std::string description;
    std::uint8_t length;
    std::string marked;
  };
  const Case kCases[] = {
      {"length 0 stays empty", "", 0, ""},
      {"length 1 becomes i", "x", 1, "i"},
      {"length 2 is the mark alone", "ab", 2, "/i"},
      {"length 9", "My filter", 9, "My filt/i"},
      {"blanks at the end are replaced too", "Upper   ", 8, "Upper /i"},
      {"length 255", std::string(255, 'q'), 255, std::string(253, 'q') + "/i"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A copy, because MarkInverted writes into the string it is given.
    std::string description = c.description;
    MarkInverted(description, c.length);
    EXPECT_EQ(description, c.marked);
  }
}

TEST(ExitWithUsage, PrintsTheSeventeenLines) {
  std::string out;
  EXPECT_EQ(ExitWithUsage(out), TransferExitCode::Usage);
  EXPECT_EQ(out, testing::kUsageText);
  const std::vector<std::string> lines = SplitLines(std::string(testing::kUsageText));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines.front(), "");
  EXPECT_EQ(lines.back(), "");
  for (std::size_t line : {4u, 6u, 8u, 10u}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(lines[line].size(), 49u);
    EXPECT_EQ(lines[line].find("[/i]"), 45u);
  }
}

// The name and version first, the authorship, a blank line and the four lines
// on the terms of use, in plain ASCII.
TEST(PrintExitBanner, NamesTheProgramFirst) {
  std::string out;
  PrintExitBanner(out);
  EXPECT_EQ(out, testing::kBannerText);
  const std::vector<std::string> lines = SplitLines(std::string(testing::kBannerText));
  ASSERT_EQ(lines.size(), 7u);
  // Searching backwards from position 0 can match at the start alone, so this is a test for a
  // prefix.
  EXPECT_EQ(lines[0].rfind("Vornship ", 0), 0u);
  EXPECT_FALSE(lines[1].empty());
  EXPECT_EQ(lines[2], "");
  for (std::size_t i = 3; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(lines[i].empty());
    // A byte from 0x80 up fails whether char is signed (below the blank) or unsigned (above the
    // tilde).
    for (char c : lines[i]) EXPECT_TRUE(c >= ' ' && c <= '~') << "not plain ASCII";
  }
}

TEST(FailWith, PrintsOneLineAndGivesTheCode) {
  std::string out;
  EXPECT_EQ(FailWith(out, TransferExitCode::TableBadVersion,
                     "Translation table version must be VORN10 or VORN11"),
            TransferExitCode::TableBadVersion);
  EXPECT_EQ(out, "Translation table version must be VORN10 or VORN11\n");
}

TEST(RunVornship, UsageErrorTouchesNoFileAndEndsWithTheBanner) {
  const ProgramResult result = RunVornship({"/i", "no-such-dir/a.com", "-i"});
  EXPECT_EQ(result.exitCode, TransferExitCode::Usage);
  EXPECT_EQ(result.text, std::string(testing::kUsageText) + std::string(testing::kBannerText));
  EXPECT_EQ(result.fd, STDOUT_FILENO);
}

// The run in this process, in a scratch directory: it gives the exit code and
// prints the message, and leaves the banner to main.
class RunTransferInDirectory : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is saved before the change.
  void SetUp() override {
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  // Runs before dir_ is destroyed with the fixture, so the process has left the scratch directory
  // by then, and later tests start where they expect to.
  void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }

  testing::TempDir dir_;
  char previous_[4096] = {};
};

// The request is read once and the output looked at once, and the run takes
// both as they are: it prints only the message and leaves the banner to the
// program.
TEST_F(RunTransferInDirectory, GivesTheCodeAndPrintsOnlyTheMessage) {
  const testing::ImageSpec spec =
      testing::PackedImageSpec("My filter", testing::MultiplyTable(3, 0));
  dir_.Write("f.com", testing::BuildImage(spec));
  const auto run = [](const std::vector<std::string>& arguments, std::string& out) {
    const std::optional<TransferRequest> request = ParseTransferArguments(arguments);
    if (!request) return -1;
    return static_cast<int>(
        RunTransfer(*request, LocateOutput(*request, STDOUT_FILENO), ControlBytes::AsTheyAre, out));
  };
  std::string out;
  EXPECT_EQ(run({"F", "NEW.COM", "/i"}, out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(dir_.Read("new.com"),
            testing::ExpectedImage(spec, "My filt/i", "new     ",
                                   testing::InverseOf(testing::MultiplyTable(3, 0))));

  out.clear();
  EXPECT_EQ(run({"f", "missing.tbl", "x"}, out), 6);
  EXPECT_EQ(out, "File missing.tbl not found\n");
  EXPECT_FALSE(dir_.Exists("x.com"));

  // To a terminal, the bytes of a name are shown in caret form.
  out.clear();
  const std::optional<TransferRequest> request = ParseTransferArguments({"f", "\x1b[31m.tbl", "x"});
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(
      RunTransfer(*request, LocateOutput(*request, STDOUT_FILENO), ControlBytes::InCaretForm, out),
      TransferExitCode::TableNotFound);
  EXPECT_EQ(out, "File ^[[31m.tbl not found\n");
}

}  // namespace
}  // namespace vorn
