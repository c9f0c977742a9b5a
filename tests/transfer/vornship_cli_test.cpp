// SPDX-License-Identifier: MIT
// The built vornship, run in a fresh directory on fixture images and table
// files: the exact lines it prints, its exit code and the bytes it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/table.h"
#include "tests/transfer/vornship_test_support.h"
#include "transfer/transfer.h"

namespace vorn::testing {
namespace {

// Each test runs the built program as a child process in a temporary directory and compares its
// exit code, its printed text and the files left behind with values from the support helpers.
// Where a test is a table of cases, each case gets its own directory: the sources are written, the
// old state is noted where it matters, the program runs, and the directory is read back. With
// three names the first image is the flavour, which gives the program and the width of the
// description field, the second name gives table and description, and the third is the output. The
// fixtures below are shared and const, so a test that needs a damaged or longer image builds its
// own spec.
const std::string kBinary = VORNSHIP_BINARY;

// The sources every run finds in its directory.
const std::string kFilterDescription =
    "German umlauts for the printer" + std::string(10, ' ');              // 40
// The two description lengths differ on purpose of the cases below: moving this text into the
// filter's field of 40 needs 10 blanks of padding, and moving the filter's 40 characters into this
// field of 30 needs a cut. Changing either length means changing the 40 and 30 passed to Fit.
const std::string kDriverDescription = "Resident upper case driver....";  // 30
// The filter and the driver carry different tables, so a result that took its table from the wrong
// source fails the comparison.
const Table kFilterTable = MultiplyTable(5, 3);
const Table kDriverTable = MultiplyTable(7, 1);
// The two images also carry different signatures, so the cases that mix them cover both accepted
// versions, as flavour and as contents.
const ImageSpec kFilter = PackedImageSpec(kFilterDescription, kFilterTable, "VORN10");
const ImageSpec kDriver = PackedImageSpec(kDriverDescription, kDriverTable, "VORN11");

// Swaps A and a and maps 0 to 1 and 1 to 0, says so in its D line.
const std::string kTableFileText =
    "; test table\r\n"
    "V VORN10\r\n"
    "D   Swapped letters\t ; description\r\n"
    "T 65 97\r\n"
    "t x61 x41  ; lower-case directive\r\n"
    "T 0 1\r\nT 1 0\r\n";
// What remains of the D line once the blanks after the D, the tab and blank before the semicolon,
// and the comment itself are dropped. It is 15 characters long, so a field of 40 gets 25 blanks
// behind it and a field of 30 gets 15.
const std::string kTableFileDescription = "Swapped letters";

// Has to agree with the T lines of kTableFileText. It starts from the identity because entries
// that a table file does not name map to themselves. The decimal line sets 65 to 97 and the
// hexadecimal one sets x61 to x41, which is 97 to 65. Both pairs are swaps, so the table is its
// own inverse.
Table TableFileTable() {
  Table table = IdentityTable();
  table[65] = 97;
  table[97] = 65;
  table[0] = 1;
  table[1] = 0;
  return table;
}

// Brings a description to the width of the flavour's field: 30 characters fitted to 40 get 10
// trailing blanks, and 40 fitted to 30 lose their last 10.
std::string Fit(const std::string& text, std::size_t length) { return FitText(text, length); }

// Takes a copy, since MarkInverted changes its argument in place. The length goes over as one
// byte, so descriptions of up to 255 characters are usable here. A text bound for another field
// has to be fitted first and marked afterwards: the mark takes the last two characters, so marking
// 40 characters and then cutting to 30 would lose it.
std::string Marked(std::string description) {
  MarkInverted(description, static_cast<std::uint8_t>(description.size()));
  return description;
}

// A usage error prints the usage text before the banner, where a failed transfer prints its one
// message line there.
std::string UsageOutput() { return std::string(kUsageText) + std::string(kBannerText); }

// The names are in small letters and carry their extensions, so arguments such as F or d are found
// only after folding and completion. No output file is made here. A test that needs an old output
// writes it after this call.
void WriteSources(const TempDir& dir) {
  dir.Write("f.com", BuildImage(kFilter));
  dir.Write("d.com", BuildImage(kDriver));
  dir.Write("t.tbl", kTableFileText);
}

// The child runs in the test's directory, so bare names such as f.com mean the files written
// there. Tests that need a shell, a file size limit or another user call RunProgram themselves.
RunResult RunVornship(const TempDir& dir, const std::vector<std::string>& arguments) {
  return RunProgram(kBinary, arguments, dir.path());
}

// Turns file contents into text so that a failed comparison prints something readable. A file that
// does not exist gives a marker of its own, which keeps it apart from an empty file.
std::string Show(const std::optional<Bytes>& bytes) {
  if (!bytes) return "<missing>";
  return std::string(bytes->begin(), bytes->end());
}

// Runs each pairing of image and table file, plain and inverted, and compares the whole output
// byte for byte. An image differs from its flavour in three places: the description, the internal
// name taken from the output's base name and padded to 8, and the table.
TEST(VornshipCli, EveryTransferTypeWritesItsResult) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;
    // A function, so that the expected bytes are built only when the case has run, inside its
    // trace.
    std::function<Bytes()> expected;
  };
  // The table-file cases below capture this by reference, so it has to be declared before them and
  // live until the loop has called them.
  const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const Case kCases[] = {
      {"COM to COM",
       {"f.com", "o.com"},
       "o.com",
       [] { return ExpectedImage(kFilter, kFilterDescription, "o       ", kFilterTable); }},
      {"COM to COM inverted, names completed",
       {"F", "O.COM", "/i"},
       "o.com",
       [] {
         // The contents come from the flavour itself, so the field width stays 40 and the mark
         // replaces the last two of its trailing blanks.
         return ExpectedImage(kFilter, Marked(kFilterDescription), "o       ",
                              InverseOf(kFilterTable));
       }},
      {"driver contents into a filter: description padded",
       {"f", "d.com", "o"},
       "o.com",
       [] {
         return ExpectedImage(kFilter, Fit(kDriverDescription, 40), "o       ", kDriverTable);
       }},
      {"filter contents into a driver: description cut",
       {"d", "f.com", "o", "-i"},
       "o.com",
       [] {
         // The cut to 30 leaves "German umlauts for the printer", and the mark then makes it
         // "German umlauts for the print/i".
         return ExpectedImage(kDriver, Marked(Fit(kFilterDescription, 30)), "o       ",
                              InverseOf(kFilterTable));
       }},
      {"table file into a filter",
       {"f", "t.tbl", "o"},
       "o.com",
       [] {
         return ExpectedImage(kFilter, Fit(kTableFileDescription, 40), "o       ",
                              TableFileTable());
       }},
      {"table file into a driver inverted",
       {"-I", "d.com", "t.tbl", "o.com"},
       "o.com",
       [] {
         return ExpectedImage(kDriver, Marked(Fit(kTableFileDescription, 30)), "o       ",
                              InverseOf(TableFileTable()));
       }},
      {"COM to table file",
       {"f.com", "o.tbl"},
       "o.tbl",
       [&] { return text(ExpectedTableFile(kFilterTable, kFilterDescription)); }},
      {"COM to table file inverted: the D line shows the mark",
       {"d", "o", "/I"},
       "o",
       [&] {
         // With two names, a second name without .com means a table file and is used as it stands,
         // so "o" stays "o". As a third name the same "o" would be completed to o.com. The marked
         // description here ends in "driver../i", since two of the four dots give way.
         return text(ExpectedTableFile(InverseOf(kDriverTable), Marked(kDriverDescription)));
       }},
      {"internal name from a path, first 8 of the base name",
       {"f", "sub/long-name.x.com"},
       "sub/long-name.x.com",
       [] { return ExpectedImage(kFilter, kFilterDescription, "long-nam", kFilterTable); }},
      {"written back over its own flavour source",
       {"f.com", "f.com"},
       "f.com",
       [] { return ExpectedImage(kFilter, kFilterDescription, "f       ", kFilterTable); }},
      {"contents source is the output",
       {"f", "d.com", "d.com"},
       "d.com",
       [] {
         // The contents have to be read in full before the output is replaced, as both are d.com.
         // The result has the filter's layout with its field of 40, although the file it replaces
         // had a field of 30.
         return ExpectedImage(kFilter, Fit(kDriverDescription, 40), "d       ", kDriverTable);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    // The program does not create directories for its output (a missing one is a failure with code
    // 10 or 12), so the case that writes below sub needs it beforehand.
    std::filesystem::create_directory(dir / "sub");
    const RunResult result = RunVornship(dir, c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    EXPECT_EQ(Show(dir.Read(c.output)), Show(c.expected()));
    // The std::string makes this a comparison of text. Two const char pointers would be compared
    // by address. A source that is not the output must be unchanged after the run.
    if (c.output != std::string("f.com")) {
      EXPECT_EQ(dir.Read("f.com"), BuildImage(kFilter));
    }
    if (c.output != std::string("d.com")) {
      EXPECT_EQ(dir.Read("d.com"), BuildImage(kDriver));
    }
  }
}

// Compares the complete directory listing, so a temporary file left over from writing would show
// as an extra name. The permissions are checked as well, because a file made under a temporary
// name and then renamed could keep narrower ones than an ordinary new file has.
TEST(VornshipCli, CreatesOrdinaryFilesAndLeavesNoOtherFileBehind) {
  TempDir dir;
  WriteSources(dir);
  ASSERT_EQ(RunVornship(dir, {"f", "t.tbl", "o"}).exitCode, 0);
  ASSERT_EQ(RunVornship(dir, {"f", "out.tbl"}).exitCode, 0);
  const std::vector<std::string> expected = {"d.com", "f.com", "o.com", "out.tbl", "t.tbl"};
  EXPECT_EQ(dir.Names(), expected);

  // The mask can be read only by setting it, so it is set to 0 and put back at once, before
  // anything else creates a file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const char* name : {"o.com", "out.tbl"}) {
    SCOPED_TRACE(name);
    struct stat info;
    ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
    // An ordinary new file gets 0666 less the mask: with a mask of 022 that is 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  }
}

TEST(VornshipCli, CarriesAnImageLongerThanTheCheckedPartWhole) {
  TempDir dir;
  ImageSpec flavour = PackedImageSpec(kFilterDescription, kFilterTable);
  // The expected image is built from the same lengthened spec, so the bytes far behind the table
  // are compared too. A program that wrote out only the part it examined would give a shorter
  // file.
  flavour.length = 5000;
  dir.Write("long.com", BuildImage(flavour));
  dir.Write("d.com", BuildImage(kDriver));
  const RunResult result = RunVornship(dir, {"long", "d.com", "o", "/i"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Show(dir.Read("o.com")),
            Show(ExpectedImage(flavour, Marked(Fit(kDriverDescription, 40)), "o       ",
                               InverseOf(kDriverTable))));
}

// The flavour's own description sets the width of the field, whatever the contents bring.
// Inversion writes "/i" over the end of the fitted text: 9 characters "My filter" become "My
// filt/i", a field of 1 has room for the "i" alone, and a field of 0 takes nothing.
TEST(VornshipCli, FitsTheDescriptionToTheFlavourField) {
  struct Case {
    const char* name;
    std::string flavourDescription;
    std::string contentDescription;  // empty: the flavour's own contents (COM to COM)
    bool invert;
    std::string expected;
  };
  const std::string thirty(30, 'c');
  // The letter changes exactly at the field's end, so a cut one character too early or too late
  // shows in the result.
  const std::string fifty = std::string(40, 'x') + std::string(10, 'y');
  const std::string long255 = std::string(40, 'l') + std::string(215, 'm');
  const Case kCases[] = {
      {"shorter contents padded", std::string(40, 'F'), thirty, false,
       thirty + std::string(10, ' ')},
      {"longer contents cut", std::string(40, 'F'), fifty, false, std::string(40, 'x')},
      {"contents of 255 cut to 40", std::string(40, 'F'), long255, false, std::string(40, 'l')},
      {"field of 0 stays empty", "", "anything", false, ""},
      {"field of 0 stays empty inverted", "", "anything", true, ""},
      {"field of 1 inverted is i", "x", "abc", true, "i"},
      {"field of 9 inverted", "My filter", "", true, "My filt/i"},
      {"field of 9 from longer contents inverted", "123456789", "My filter is long", true,
       "My filt/i"},
      {"field of 255 kept", long255, "", false, long255},
      {"field of 255 inverted", long255, "", true, long255.substr(0, 253) + "/i"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ImageSpec flavour = PackedImageSpec(c.flavourDescription, kFilterTable);
    dir.Write("f.com", BuildImage(flavour));
    std::vector<std::string> arguments = {"f.com"};
    Table table = kFilterTable;
    // An empty content description selects the form with two names, flavour and output, where the
    // flavour supplies the table as well. Otherwise a second image is written, and both the
    // description and the table are expected from it.
    if (!c.contentDescription.empty()) {
      dir.Write("c.com", BuildImage(PackedImageSpec(c.contentDescription, kDriverTable, "VORN11")));
      arguments.push_back("c.com");
      table = kDriverTable;
    }
    arguments.push_back("o.com");
    if (c.invert) {
      arguments.push_back("/i");
      // Inversion applies to whichever table was chosen above, so this has to follow that choice.
      table = InverseOf(table);
    }
    const RunResult result = RunVornship(dir, arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    EXPECT_EQ(Show(dir.Read("o.com")), Show(ExpectedImage(flavour, c.expected, "o       ", table)));
  }
}

// Feeds small table files to the filter flavour, whose field is 40 wide. A D line replaces the
// description, even with an empty one, while a file without a D line leaves the flavour's text in
// place. Later lines win over earlier ones, for the description as for a table entry.
TEST(VornshipCli, TakesTableAndDescriptionFromATableFile) {
  struct Case {
    const char* name;
    std::string text;
    std::string description;  // as it ends up in the field of 40
    std::function<Table()> table;
  };
  const auto identityWith = [](std::vector<std::pair<int, int>> entries) {
    // The returned function keeps its own copy of the entries, because it is called from the loop
    // long after this parameter has gone.
    return [entries] {
      Table table = IdentityTable();
      for (const auto& [from, to] : entries)
        table[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
      return table;
    };
  };
  const Case kCases[] = {
      {"D line padded, entries not named map to themselves", "D Upper\r\nT 97 65\r\n",
       Fit("Upper", 40), identityWith({{97, 65}})},
      {"no D line keeps the flavour description", "T x62 x42\r\n", kFilterDescription,
       identityWith({{98, 66}})},
      {"D line longer than the field is cut", "D " + std::string(39, 'a') + "bcd\r\n",
       std::string(39, 'a') + "b", identityWith({})},
      {"two D lines: the last wins, nothing printed", "D First\r\nD Second\r\n", Fit("Second", 40),
       identityWith({})},
      {"empty D line sets an empty description", "D\r\n", std::string(40, ' '), identityWith({})},
      {"V VORN11 accepted, lower-case directives", "v vorn11\r\nd Driver table\r\nt 1 2\r\n",
       Fit("Driver table", 40), identityWith({{1, 2}})},
      {"later T line for an entry wins", "T 5 6\r\nT 5 7\r\n", kFilterDescription,
       identityWith({{5, 7}})},
      {"empty file: identity and the flavour description", "", kFilterDescription,
       identityWith({})},
      {"the table file written by the tool reads back",
       ExpectedTableFile(kDriverTable, Fit("Round trip", 40)), Fit("Round trip", 40),
       [] { return kDriverTable; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    dir.Write("in.tbl", c.text);
    const RunResult result = RunVornship(dir, {"f", "in.tbl", "o"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    EXPECT_EQ(Show(dir.Read("o.com")),
              Show(ExpectedImage(kFilter, c.description, "o       ", c.table())));
  }
}

// COM to table file and back: the table comes back whole whatever bytes the
// description holds; those that would end a line or the file read back as blanks.
TEST(VornshipCli, ATableFileItWroteBuildsTheSameFilter) {
  // Carriage return, line feed and Ctrl-Z each read back as one blank, so the length stays the
  // same and the text still fills the field: "Prints\r\n$" and "Prints  $" both have 9 characters.
  // Were the line feed in "A\nT 1 1" written as it is, the rest would be read as a T line and
  // change entry 1 of the table.
  struct Case {
    const char* name;
    std::string description;
    std::string readBack;
  };
  const Case kCases[] = {
      {"plain text", "Plain text", "Plain text"},
      {"carriage return and line feed", "Prints\r\n$", "Prints  $"},
      {"a line feed before a directive", "A\nT 1 1", "A T 1 1"},
      {"Ctrl-Z", "Stop\x1A here", "Stop  here"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ImageSpec flavour = PackedImageSpec(c.description, kFilterTable);
    dir.Write("f.com", BuildImage(flavour));
    // Two runs in one directory: the first writes f.tbl from the filter, the second builds an
    // image from the same flavour and that file. The first is an ASSERT because the second has
    // nothing to read if it failed.
    RunResult result = RunVornship(dir, {"f", "f.tbl"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    result = RunVornship(dir, {"f", "f.tbl", "back"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    EXPECT_EQ(Show(dir.Read("back.com")),
              Show(ExpectedImage(flavour, c.readBack, "back    ", kFilterTable)));
  }
}

// The format has no escape for ';', which starts a comment, and its reader
// keeps 255 characters of a line, 253 of them the description's: a
// description holding a ';', or more than blanks behind its 253rd character,
// is written as it is and comes back cut. A transfer to a table file says so
// in one line on standard error, unless it is quiet, and ends as it would.
TEST(VornshipCli, ATableFileOfADescriptionThatComesBackCutSaysSo) {
  struct Case {
    const char* name;
    std::string description;
    std::vector<std::string> arguments;
    std::string output;
    std::string errors;
  };
  const std::string semicolonCut = "Warning: description cut at ';' when f.tbl is read back\n";
  const std::string lengthCut =
      "Warning: description cut to 253 characters when f.tbl is read back\n";
  const std::string semicolon = "Semi; colon test";
  const std::string longest(253, 'a');
  // The boundary lies between 253 and 254 characters, and only blanks may stand behind it without
  // a warning. In the last case the description is 255 blanks, which alone would pass, but
  // inversion puts "/" at position 254 and "i" at 255, so the mark itself is what gets cut. The
  // quiet cases print neither banner nor warning, yet their file is still compared below.
  const Case kCases[] = {
      {"a semicolon", semicolon, {"f", "f.tbl"}, SuccessOutput(), semicolonCut},
      {"quiet", semicolon, {"-q", "f", "f.tbl"}, "", ""},
      {"inverted", semicolon, {"f", "f.tbl", "/i"}, SuccessOutput(), semicolonCut},
      {"none", "Plain colon: test", {"f", "f.tbl"}, SuccessOutput(), ""},
      {"the longest that comes back", longest, {"f", "f.tbl"}, SuccessOutput(), ""},
      {"blanks behind the longest", longest + "  ", {"f", "f.tbl"}, SuccessOutput(), ""},
      {"254 characters", longest + "b", {"f", "f.tbl"}, SuccessOutput(), lengthCut},
      {"255 characters", longest + "bc", {"f", "f.tbl"}, SuccessOutput(), lengthCut},
      {"255 characters, quiet", longest + "bc", {"-q", "f", "f.tbl"}, "", ""},
      {"the mark of the inversion behind the 253",
       std::string(255, ' '),
       {"f", "f.tbl", "/i"},
       SuccessOutput(),
       lengthCut},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("f.com", BuildImage(PackedImageSpec(c.description, kFilterTable)));
    const RunResult result = RunVornship(dir, c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    // Inversion is read off the last argument, so a case that inverts has to put /i at the end.
    const bool inverted = c.arguments.back() == "/i";
    Table table = kFilterTable;
    if (inverted) InvertTable(table);
    // The warning does not alter the file: it holds the full description, mark included, even
    // where reading it back would cut it.
    EXPECT_EQ(Show(dir.Read("f.tbl")),
              ExpectedTableFile(table, inverted ? Marked(c.description) : c.description))
        << "written as it is";
  }
}

// An option does not count as a name, so "/i" alone or one name with "-I" is too few, and four
// names are too many. Giving the inversion twice is an error as well, even in two spellings and
// with enough names around it.
TEST(VornshipCli, UsageErrorsPrintTheUsageTextAndTouchNothing) {
  const std::vector<std::vector<std::string>> kCases = {
      {},
      {"f.com"},
      {"/i"},
      {"f.com", "-I"},
      {"f.com", "o.com", "/i", "-i"},
      {"-i", "f", "t.tbl", "o.com", "/I"},
      {"f.com", "d.com", "o.com", "p.com"},
  };
  for (const std::vector<std::string>& arguments : kCases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    TempDir dir;
    WriteSources(dir);
    const RunResult result = RunVornship(dir, arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, UsageOutput());
    const std::vector<std::string> names = {"d.com", "f.com", "t.tbl"};
    EXPECT_EQ(dir.Names(), names);
  }
}

// --help and --version anywhere on the line: their text alone, code 0, and no
// file read or written, whatever else the line holds.
TEST(VornshipCli, HelpAndVersionPrintAndTouchNothing) {
  // The cases hold references to these two strings, which therefore have to be declared first and
  // outlive the loop.
  const std::string help(kHelpText);
  const std::string version(kVersionText);
  struct Case {
    std::vector<std::string> arguments;
    const std::string& output;
  };
  // The new.com case would be a complete transfer without its last argument, and the one with four
  // names would be a usage error. Where both options are given, the earlier one is the one
  // answered.
  const Case kCases[] = {
      {{"--help"}, help},
      {{"f.com", "--help"}, help},
      {{"f.com", "o.com", "--help", "/i"}, help},
      {{"--version"}, version},
      {{"f.com", "t.tbl", "new.com", "--version"}, version},
      {{"f.com", "--version", "--help"}, version},
      {{"a", "b", "c", "d", "--help"}, help},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir dir;
    WriteSources(dir);
    const RunResult result = RunVornship(dir, c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, c.output);
    const std::vector<std::string> names = {"d.com", "f.com", "t.tbl"};
    EXPECT_EQ(dir.Names(), names);
  }
  // Other arguments that begin with dashes keep their meaning: a name.
  TempDir dir;
  WriteSources(dir);
  EXPECT_EQ(RunVornship(dir, {"f.com", "--helpful"}).exitCode, 0);
  // The option has to match as a whole word. Compared by its beginning only, this argument would
  // print the help text instead of naming a table file.
  EXPECT_TRUE(dir.Exists("--helpful"));
}

// Every failure: its one message line before the banner, its code, and the
// outputs as they were (o.com and o.tbl exist before each run).
TEST(VornshipCli, FailuresPrintTheirMessageAndLeaveTheOutputAlone) {
  // One table for the failures of a transfer, with the setup as a function so that each case can
  // add a broken file, a link or a directory to its own copy of the sources.
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> setUp;
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  const auto none = [](const TempDir&) {};
  // The helpers from here on return functions that hold copies of the arguments, since the loop
  // calls them after the helper has returned.
  const auto file = [](std::string name, std::string text) {
    return [name, text](const TempDir& dir) { dir.Write(name, text); };
  };
  const auto image = [](std::string name, ImageSpec spec) {
    return [name, spec](const TempDir& dir) { dir.Write(name, BuildImage(spec)); };
  };
  const auto directory = [](std::string name) {
    return [name](const TempDir& dir) { std::filesystem::create_directory(dir / name); };
  };
  // The name comes first here, as in the other helpers, while create_symlink takes the target
  // first. A link to /proc/self/mem is resolved by the process that opens it, so the program reads
  // its own memory and not the test's.
  const auto link = [](std::string name, std::string target) {
    return
        [name, target](const TempDir& dir) { std::filesystem::create_symlink(target, dir / name); };
  };
  // No write permission for anyone: protected also when root runs the tool.
  const auto protect = [](std::string name) {
    // Works on a file that is already there. The loop writes o.com and o.tbl before it calls the
    // setup, so either can be protected.
    return [name](const TempDir& dir) { ::chmod((dir / name).c_str(), 0444); };
  };
  ImageSpec lowerSignature = kFilter;
  lowerSignature.signature = "vorn10";
  ImageSpec oddSignature = kFilter;
  // The length is given with the bytes, so the signature is exactly 6 long, unprintable ones and
  // the trailing blank included. The message is expected to repeat them unchanged.
  oddSignature.signature = std::string("\x01Vo\xE1N ", 6);
  ImageSpec tableTooFar = kFilter;
  // A table takes 256 bytes, so with 255 left behind its offset just the last entry lies outside
  // the file. This is the smallest possible shortage.
  tableTooFar.length = tableTooFar.tableOffset + 255u;
  ImageSpec headerPastEnd = kFilter;
  headerPastEnd.headerOffset = 255;
  // Leaves 11 bytes from the header offset to the end of the file, which is expected to be too few
  // for a header.
  headerPastEnd.length = 266;
  // Longer than the 255 bytes that Linux file systems commonly allow for a name. As a source it
  // has to be reported as not found, as an output as one that cannot be opened.
  const std::string longName(300, 'n');

  // The code depends on the kind of file as well as on the fault. A missing COM source gives 2 and
  // a missing table file 6. A COM output gives 10 when it cannot be opened and 11 when writing
  // fails, while a table-file output gives 12 for both and differs in the message only. Within a
  // table file the first bad line decides, and its excerpt starts behind the leading blanks and
  // ends before a comment.
  const Case kCases[] = {
      {"flavour missing", none, {"missing", "t.tbl", "o"}, 2, "File missing.com not found"},
      {"flavour missing, named in capitals",
       none,
       {"MISSING.COM", "o.com"},
       2,
       "File missing.com not found"},
      {"f.tbl is completed to f.tbl.com",
       file("f.tbl", kTableFileText),
       {"f.tbl", "o.com"},
       2,
       "File f.tbl.com not found"},
      {"COM contents missing", none, {"f", "nothere.com", "o"}, 2, "File nothere.com not found"},
      {"flavour is a directory",
       directory("adir.com"),
       {"adir", "o.com"},
       2,
       "File adir.com not found"},
      {"flavour in a missing directory",
       none,
       {"nodir/f", "o.com"},
       2,
       "File nodir/f.com not found"},
      {"flavour name over 255 bytes",
       none,
       {longName, "o.com"},
       2,
       "File " + longName + ".com not found"},
      {"code page capitals folded in the message",
       none,
       {"\x8E\x99X\x80", "o.com"},
       2,
       "File \x84\x94x\x87.com not found"},
      // Reading this process's memory at offset 0 fails although the open succeeds.
      {"reading the flavour fails",
       link("mem.com", "/proc/self/mem"),
       {"mem", "o.com"},
       3,
       "Error reading file mem.com"},
      {"reading the contents fails",
       link("mem.com", "/proc/self/mem"),
       {"f", "mem.com", "o"},
       3,
       "Error reading file mem.com"},
      {"flavour signature in small letters",
       image("lower.com", lowerSignature),
       {"lower", "o.com"},
       4,
       "Unknown programme version vorn10 in lower.com"},
      {"contents signature shown as found",
       image("odd.com", oddSignature),
       {"f", "odd.com", "o"},
       4,
       "Unknown programme version " + oddSignature.signature + " in odd.com"},
      {"flavour of three bytes",
       file("short.com", "abc"),
       {"short", "o.com"},
       5,
       "File short.com has invalid format"},
      {"empty flavour",
       file("empty.com", ""),
       {"empty", "d.com", "o"},
       5,
       "File empty.com has invalid format"},
      {"contents table past the end",
       image("cut.com", tableTooFar),
       {"f", "cut.com", "o"},
       5,
       "File cut.com has invalid format"},
      {"flavour longer than any COM program",
       file("huge.com", std::string(65537, 'h')),
       {"huge", "o.com"},
       5,
       "File huge.com has invalid format"},
      {"header at 255 in 266 bytes",
       image("h.com", headerPastEnd),
       {"h", "o.com"},
       5,
       "File h.com has invalid format"},
      {"table file missing", none, {"f", "missing.tbl", "o"}, 6, "File missing.tbl not found"},
      {"table file without extension missing", none, {"f", "t", "o"}, 6, "File t not found"},
      {"table file is a directory",
       directory("tdir"),
       {"f", "tdir", "o"},
       6,
       "Error reading file tdir"},
      {"table file of another version",
       file("bad.tbl", "D Fine\r\nV VORN12\r\n"),
       {"f", "bad.tbl", "o"},
       7,
       "Translation table version must be VORN10 or VORN11"},
      {"version line without version",
       file("bad.tbl", "V\r\n"),
       {"f", "bad.tbl", "o"},
       7,
       "Translation table version must be VORN10 or VORN11"},
      {"T line with one value",
       file("bad.tbl", "T 65 97\r\n  T x41; one value\r\n"),
       {"f", "bad.tbl", "o"},
       8,
       "Illegal translation directive T x41 in file bad.tbl"},
      {"T line value of four characters",
       file("bad.tbl", "T 0065 97\r\n"),
       {"f", "bad.tbl", "o"},
       8,
       "Illegal translation directive T 0065 97 in file bad.tbl"},
      {"excerpt of a long bad line is 20 characters",
       file("bad.tbl", "\tT  x41 xZZ  0123456789abcdef\r\n"),
       {"f", "bad.tbl", "o"},
       8,
       "Illegal translation directive T  x41 xZZ  01234567 in file bad.tbl"},
      {"the first bad line decides",
       file("bad.tbl", "V VORN10\r\nD x\r\nT 1\r\nQ\r\nV VORN99\r\n"),
       {"f", "bad.tbl", "o"},
       8,
       "Illegal translation directive T 1 in file bad.tbl"},
      {"unknown directive letter",
       file("bad.tbl", "Q 1 2\r\n"),
       {"f", "bad.tbl", "o"},
       9,
       "Illegal directive Q 1 2 in file bad.tbl"},
      {"directive without a blank",
       file("bad.tbl", "TX41 x42\r\n"),
       {"f", "bad.tbl", "o"},
       9,
       "Illegal directive TX41 x42 in file bad.tbl"},
      {"output in a missing directory",
       none,
       {"f", "nodir/new.com"},
       10,
       "Cannot open nodir/new.com for output"},
      {"output is a directory",
       directory("outdir.com"),
       {"f", "d.com", "outdir"},
       10,
       "Cannot open outdir.com for output"},
      {"output name over 255 bytes",
       none,
       {"f", "t.tbl", longName},
       10,
       "Cannot open " + longName + ".com for output"},
      {"COM output write-protected",
       protect("o.com"),
       {"f", "t.tbl", "O"},
       10,
       "Cannot open o.com for output"},
      {"COM output to a full device",
       link("full.com", "/dev/full"),
       {"f", "full.com"},
       11,
       "Error writing file full.com"},
      {"table file to a full device", none, {"f", "/dev/full"}, 12, "Error writing file /dev/full"},
      {"table file in a missing directory",
       none,
       {"f", "nodir/new.tbl"},
       12,
       "Cannot open nodir/new.tbl for output"},
      {"table file output write-protected",
       protect("o.tbl"),
       {"d", "O.TBL", "/i"},
       12,
       "Cannot open o.tbl for output"},
      {"table file output is a directory",
       directory("tbldir"),
       {"f", "tbldir"},
       12,
       "Cannot open tbldir for output"},
  };
  const std::string kOld = "old output, must survive\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    dir.Write("o.com", kOld);
    dir.Write("o.tbl", kOld);
    // Has to follow the writes above, because a write-protected o.com could not be filled
    // afterwards, and has to come before the names are noted, because it may add files of its own.
    c.setUp(dir);
    const std::vector<std::string> namesBefore = dir.Names();
    const RunResult result = RunVornship(dir, c.arguments);
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, FailureOutput(c.message));
    EXPECT_EQ(dir.ReadText("o.com"), kOld);
    EXPECT_EQ(dir.ReadText("o.tbl"), kOld);
    EXPECT_EQ(dir.Names(), namesBefore);
    // The flavour f.com is compared in each case, including those that do not name it.
    EXPECT_EQ(dir.Read("f.com"), BuildImage(kFilter));
  }
}

// A write that fails part way (the file may not grow past 100 bytes) leaves
// the existing output exactly as it was, and no partial file beside it.
TEST(VornshipCli, FailedWriteKeepsTheOldOutput) {
  // The test runs the program under a file size limit of 100 bytes, which each output here
  // exceeds: an image alone carries a table of 256 bytes. The codes are those of a failed write,
  // 11 for an image and 12 for a table file.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;
    int code;
    std::string message;
    // Replacing the file by a renamed new one would leave the other name with the old contents and
    // part the two. Rewriting in place keeps them together but offers no old copy to fall back on.
    bool secondName;  // the output has a second hard link, so it is rewritten in place
  };
  const Case kCases[] = {
      {"COM output", {"f", "t.tbl", "o.com"}, "o.com", 11, "Error writing file o.com", false},
      {"COM output over its own flavour source",
       {"f", "F.COM"},
       "f.com",
       11,
       "Error writing file f.com",
       false},
      {"table-file output", {"d", "o.tbl", "/i"}, "o.tbl", 12, "Error writing file o.tbl", false},
      // In place, the limit is checked before a byte changes.
      {"COM output with a second name, longer than the limit",
       {"f", "t.tbl", "long"},
       "long.com",
       11,
       "Error writing file long.com",
       true},
      {"flavour source with a second name, over itself",
       {"f", "f.com"},
       "f.com",
       11,
       "Error writing file f.com",
       true},
      {"table-file output with a second name",
       {"d", "o.tbl"},
       "o.tbl",
       12,
       "Error writing file o.tbl",
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    dir.Write("o.com", std::string("old image"));
    dir.Write("o.tbl", std::string("; old table\r\n"));
    // At 300 bytes this file is already longer than the limit of 100, so a rewrite in place that
    // began before checking could damage bytes it is unable to restore.
    dir.Write("long.com", std::string(300, 'c'));
    const std::string second = c.output + std::string(".2");
    if (c.secondName) {
      ASSERT_EQ(::link((dir / c.output).c_str(), (dir / second).c_str()), 0);
    }
    const std::vector<std::string> namesBefore = dir.Names();
    // Read after the link is made and before the run. Being an optional, it also tells a file that
    // vanished from one that is unchanged.
    const std::optional<Bytes> before = dir.Read(c.output);
    const RunResult result = RunProgram(kBinary, c.arguments, dir.path(), 100);
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, FailureOutput(c.message));
    EXPECT_EQ(dir.Read(c.output), before);
    if (c.secondName) {
      EXPECT_EQ(dir.Read(second), before);
    }
    EXPECT_EQ(dir.Names(), namesBefore);
  }
}

// An output path that the shell hands over for a pipe (/dev/stdout,
// /dev/fd/N as a process substitution gives it, a link to one) gets the
// table file or image down the pipe, and no file is made. Where that pipe is
// standard output itself, the banner goes to standard error, so that what
// comes down the pipe is the data alone.
TEST(VornshipCli, WritesDownThePipeThatTheShellHandsOver) {
  const std::string table = ExpectedTableFile(kFilterTable, kFilterDescription);
  // The three expected images differ only in the internal name, which is the base name of the path
  // as typed: "pipe" for the link pipe.com, "stdout" for /dev/stdout and "3" for /dev/fd/3.
  const Bytes imageBytes =
      ExpectedImage(kFilter, Fit(kTableFileDescription, 40), "pipe    ", TableFileTable());
  const std::string image(imageBytes.begin(), imageBytes.end());
  const Bytes stdoutBytes =
      ExpectedImage(kFilter, Fit(kTableFileDescription, 40), "stdout  ", TableFileTable());
  const std::string stdoutImage(stdoutBytes.begin(), stdoutBytes.end());
  const Bytes fdBytes =
      ExpectedImage(kFilter, Fit(kTableFileDescription, 40), "3       ", TableFileTable());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;  // what comes down the pipe
    std::string errors;  // what standard error gets
    bool viaShell;       // arguments are a command for /bin/sh
    // Zero unless a case says otherwise, so only the failing case at the end of the table names a
    // code.
    int code = 0;
  };
  // With exec the program takes the shell's place, so the exit code and the open descriptors are
  // its own. The quotes keep a path with blanks in one piece.
  const std::string shipping = "exec '" + kBinary + "' f ";
  // The shell applies redirections from left to right. In "3>&1 >/dev/null" descriptor 3 first
  // becomes the pipe, and then standard output is sent away, so the image arrives alone and the
  // banner is lost. In "3>&1 >&2" standard output goes to standard error after 3 was taken, which
  // is why the banner is expected there although the program printed it normally.
  const Case kCases[] = {
      {"/dev/stdout", {"f", "/dev/stdout"}, table, SuccessOutput(), false},
      {"/dev/fd/1", {"f", "/dev/fd/1"}, table, SuccessOutput(), false},
      {"/proc/self/fd/1", {"f", "/proc/self/fd/1"}, table, SuccessOutput(), false},
      {"a link to /dev/stdout", {"f", "out.tbl"}, table, SuccessOutput(), false},
      {"a COM image through a link", {"f", "t.tbl", "pipe"}, image, SuccessOutput(), false},
      // ".com" is not appended to a name that is a pipe or device already.
      {"a COM image to /dev/stdout",
       {"f", "t.tbl", "/dev/stdout"},
       stdoutImage,
       SuccessOutput(),
       false},
      {"a COM image to another descriptor",
       {"-c", shipping + "t.tbl /dev/fd/3 3>&1 >/dev/null"},
       std::string(fdBytes.begin(), fdBytes.end()),
       "",
       true},
      {"another descriptor, the banner on standard output",
       {"-c", shipping + "/dev/fd/3 3>&1 >&2"},
       table,
       SuccessOutput(),
       true},
      {"a failure sent down the pipe's way",
       {"-c", "exec '" + kBinary + "' missing /dev/stdout"},
       "",
       FailureOutput("File missing.com not found"),
       true,
       2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    ASSERT_EQ(::symlink("/dev/stdout", (dir / "out.tbl").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/stdout", (dir / "pipe.com").c_str()), 0);
    // Noted after the two links are made, so the later comparison shows that the run added no
    // file.
    const std::vector<std::string> names = dir.Names();
    const RunResult result = RunProgram(c.viaShell ? "/bin/sh" : kBinary, c.arguments, dir.path());
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(dir.Names(), names);
    struct stat info;
    // lstat looks at the link itself, where stat would follow it. The list of names would look the
    // same if the link had been replaced by an ordinary file, so this is what shows that it
    // survived.
    ASSERT_EQ(::lstat((dir / "out.tbl").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
}

// Standard output sent into the very file that the run writes: the file
// holds the table alone, and the banner is not lost in it.
TEST(VornshipCli, StandardOutputSentIntoTheOutputFileGetsNoText) {
  TempDir dir;
  WriteSources(dir);
  // The shell creates and empties o.tbl before the program starts, so the output path already
  // exists and is the same file as standard output. A banner printed there would mix with the
  // table, hence it is expected on standard error and nothing on the captured standard output.
  const RunResult result =
      RunProgram("/bin/sh", {"-c", "exec '" + kBinary + "' f o.tbl > o.tbl"}, dir.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, SuccessOutput());
  EXPECT_EQ(dir.ReadText("o.tbl"), ExpectedTableFile(kFilterTable, kFilterDescription));
}

// Covers the search without regard to case in one directory, step by step, so each run sees the
// files left by those before it. A source or an existing output is found in capitals, while a new
// output is created under the folded name.
TEST(VornshipCli, FindsSourcesInAnotherCaseAndCreatesTheFoldedName) {
  TempDir dir;
  const ImageSpec german = PackedImageSpec(kFilterDescription, kFilterTable);
  dir.Write("GERMAN.COM", BuildImage(german));
  dir.Write("UPPER.TBL", kTableFileText);
  dir.Write("OLD.COM", std::string("replaced"));

  RunResult result = RunVornship(dir, {"GERMAN.COM", "UPPER.TBL", "NEW.COM"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, SuccessOutput());
  EXPECT_EQ(Show(dir.Read("new.com")), Show(ExpectedImage(german, Fit(kTableFileDescription, 40),
                                                          "new     ", TableFileTable())));

  // An existing output found in another case is replaced, not doubled.
  result = RunVornship(dir, {"german", "old.com"});
  EXPECT_EQ(result.exitCode, 0);
  // The existing file keeps its name OLD.COM, but the internal name inside it is the folded "old".
  EXPECT_EQ(Show(dir.Read("OLD.COM")),
            Show(ExpectedImage(german, kFilterDescription, "old     ", kFilterTable)));
  // The list is in byte order, where capitals come before small letters, so new.com stands last.
  const std::vector<std::string> names = {"GERMAN.COM", "OLD.COM", "UPPER.TBL", "new.com"};
  EXPECT_EQ(dir.Names(), names);

  // A bad line in a file found in another case is reported under the folded name.
  dir.Write("BAD.TBL", std::string("Q\r\n"));
  result = RunVornship(dir, {"German", "Bad.Tbl", "x"});
  EXPECT_EQ(result.exitCode, 9);
  EXPECT_EQ(result.output, FailureOutput("Illegal directive Q in file bad.tbl"));

  // The code page capitals that the folding turns small are found as well.
  dir.Write("\x8E\x99.COM", BuildImage(german));
  // These bytes are not valid UTF-8, so they are folded as code page 437: x8E and x99 become x84
  // and x94 for the search, which is how the file in capitals is met, and the output x9A is
  // created as x81.
  result = RunVornship(dir, {"\x8E\x99", "\x9A.COM"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, SuccessOutput());
  EXPECT_EQ(Show(dir.Read("\x81.com")),
            Show(ExpectedImage(german, kFilterDescription, "\x81       ", kFilterTable)));
}

// A file of exactly the name typed is taken, source or output, before the
// folded name and before the search without regard to case (which takes the
// first match in byte order).
TEST(VornshipCli, TheExactNameWinsOverTheSameNameInAnotherCase) {
  const ImageSpec mixed = PackedImageSpec(kFilterDescription, MultiplyTable(3, 1));
  const ImageSpec capitals = PackedImageSpec(kFilterDescription, MultiplyTable(9, 2));
  // The cases refer to these tables instead of copying them, so they need names and a lifetime
  // beyond the loop. Each also tells which of the two images was read.
  const Table mixedTable = MultiplyTable(3, 1);
  const Table capitalsTable = MultiplyTable(9, 2);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;  // the file that gets the result
    const Table& table;
  };
  // For "german" neither spelling is exact, so the search decides: GERMAN.COM comes before
  // German.Com because "E" is x45 and "e" is x65.
  const Case kCases[] = {
      {"a source as typed", {"German.Com", "o.tbl"}, "o.tbl", mixedTable},
      {"the other source as typed", {"GERMAN.COM", "o.tbl"}, "o.tbl", capitalsTable},
      {"neither typed: the first in byte order", {"german", "o.tbl"}, "o.tbl", capitalsTable},
      {"contents as typed", {"f", "German.Com", "o.com"}, "o.com", mixedTable},
      {"an output as typed", {"f", "Out.Tbl"}, "Out.Tbl", kFilterTable},
      {"the other output as typed", {"f", "OUT.TBL"}, "OUT.TBL", kFilterTable},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    dir.Write("German.Com", BuildImage(mixed));
    dir.Write("GERMAN.COM", BuildImage(capitals));
    dir.Write("Out.Tbl", std::string("old"));
    dir.Write("OUT.TBL", std::string("old"));
    const std::vector<std::string> names = dir.Names();
    const RunResult result = RunVornship(dir, c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    const std::string written = dir.ReadText(c.output);
    // The output's ending tells which format to expect. The one case with an image takes its
    // flavour from f.com and its table from German.Com. All the images here share one description,
    // so the table is what tells the sources apart.
    if (std::string_view(c.output).ends_with(".com")) {
      EXPECT_EQ(written, Show(ExpectedImage(kFilter, kFilterDescription, "o       ", c.table)));
    } else {
      EXPECT_EQ(written, ExpectedTableFile(c.table, kFilterDescription));
    }
    for (const char* other : {"Out.Tbl", "OUT.TBL"}) {
      // Comparing through string_view compares the text and not the pointers. The spelling that
      // was not typed must still hold its old contents.
      if (std::string_view(other) != c.output) {
        EXPECT_EQ(dir.ReadText(other), "old") << other;
      }
    }
    std::vector<std::string> after = names;
    // An output that existed before adds no name, while o.tbl and o.com are new and have to be put
    // into the expected list, which is then sorted again.
    if (std::find(names.begin(), names.end(), c.output) == names.end()) after.push_back(c.output);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(dir.Names(), after);
  }
}

// The arguments are UTF-8 text: folded character by character, created under
// that name, and the internal name is its code page 437 form. An argument that
// is no UTF-8 is folded as code page 437 bytes.
TEST(VornshipCli, NamesAreTextInTheLocalesEncoding) {
  // Sets the two names a run derives from one argument side by side: the file's name, folded but
  // kept in its encoding, and the internal name of 8 code page bytes. A character without a place
  // in the code page becomes "_", one for each character and not for each byte, so six Cyrillic
  // letters give six of them and two blanks.
  struct Case {
    const char* name;
    std::string argument;
    std::string created;
    std::string internalName;  // empty for a table file
  };
  // Folding covers the letters that have a small form in the code page. "Å" becomes "å" in the
  // file name and x86 inside the image, while "Ø" and the Cyrillic capitals stay as typed. In the
  // last two cases the argument is not valid UTF-8, so single bytes are folded and x8E becomes
  // x84.
  const Case kCases[] = {
      {"ascii", "NEW.COM", "new.com", "new     "},
      {"A ring capital", "Å.COM", "å.com", "\x86       "},
      {"a ring stays a ring", "å.com", "å.com", "\x86       "},
      {"the eight capitals", "ÇÄÅÉÆÖÜÑ.COM", "çäåéæöüñ.com", "\x87\x84\x86\x82\x91\x94\x81\xA4"},
      {"a letter that is no capital of the code page", "ØRE.COM", "Øre.com", "_re     "},
      {"Latin table file", "ÄRGER.TBL", "ärger.tbl", ""},
      {"Cyrillic small letters", "пример.tbl", "пример.tbl", ""},
      {"Cyrillic capitals stay", "ПРИМЕР.COM", "ПРИМЕР.com", "______  "},
      {"CJK", "例え.COM", "例え.com", "__      "},
      {"eight characters, not eight bytes", "例えば例えば例えば.com", "例えば例えば例えば.com",
       "________"},
      {"not UTF-8: code page 437 bytes", "\xFF\x8E\x9A.COM", "\xFF\x84\x81.com",
       "\xFF\x84\x81     "},
      {"a cut-off UTF-8 sequence", "X\xC3.COM", "x\xC3.com", "x\xC3      "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    const RunResult result = RunVornship(dir, {"f", c.argument});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    std::vector<std::string> names = {"d.com", "f.com", c.created, "t.tbl"};
    // The place of the created name depends on its bytes: new.com belongs before t.tbl, and a name
    // that starts with a UTF-8 lead byte belongs behind it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names);
    const std::string expected =
        c.internalName.empty()
            ? ExpectedTableFile(kFilterTable, kFilterDescription)
            : Show(ExpectedImage(kFilter, kFilterDescription, c.internalName, kFilterTable));
    EXPECT_EQ(Show(dir.Read(c.created)), expected);
  }
}

// A name finds a file of the same letters in another case, never one of
// other letters whose UTF-8 bytes differ by a code page fold.
TEST(VornshipCli, NamesFindOnlyTheSameLettersInAnotherCase) {
  TempDir dir;
  dir.Write("ÄRGER.COM", BuildImage(kFilter));
  dir.Write("ä.tbl", kTableFileText);

  // All three names differ from the files in case only. The sources are found, and the output,
  // which matches no file, is created in small letters.
  RunResult result = RunVornship(dir, {"Ärger", "Ä.TBL", "Ö"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, SuccessOutput());
  EXPECT_EQ(Show(dir.Read("ö.com")), Show(ExpectedImage(kFilter, Fit(kTableFileDescription, 40),
                                                        "\x94       ", TableFileTable())));

  // In UTF-8 "å" is xC3 xA5 and "ä" is xC3 xA4. In code page 437 xA5 is a capital whose small
  // letter is xA4, so folding single bytes would take å.tbl for ä.tbl. The name has to be folded
  // as characters, and then the file is not found. "ÅRGER" tests the same for a flavour.
  result = RunVornship(dir, {"ärger", "å.tbl", "o"});
  EXPECT_EQ(result.exitCode, 6);
  EXPECT_EQ(result.output, FailureOutput("File å.tbl not found"));
  result = RunVornship(dir, {"ÅRGER", "o.tbl"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.output, FailureOutput("File årger.com not found"));
  // The parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ÄRGER.COM", "ä.tbl", "ö.com"}));
}

// What the run prints cannot reach anyone: the run is made all the same and
// its exit code stays that of the transfer.
TEST(VornshipCli, StandardOutputThatRefusesTheTextChangesNothing) {
  // Covers a standard output that is closed, a pipe nobody reads and a full device. With no
  // reader, a write normally ends the process by a signal, so getting the expected exit codes
  // means the program lives through it.
  struct Case {
    const char* name;
    BadOutput output;
    std::vector<std::string> arguments;
    int code;
    bool written;  // o.com holds the result afterwards
  };
  const Case kCases[] = {
      {"closed, success", BadOutput::Closed, {"f", "t.tbl", "o"}, 0, true},
      {"closed, failure", BadOutput::Closed, {"f", "missing.tbl", "o"}, 6, false},
      {"no reader, success", BadOutput::NoReader, {"f", "t.tbl", "o"}, 0, true},
      {"no reader, failure", BadOutput::NoReader, {"lower", "o.com"}, 4, false},
      {"no reader, usage", BadOutput::NoReader, {"f"}, 1, false},
      {"full device, success", BadOutput::FullDevice, {"f", "t.tbl", "o"}, 0, true},
      {"full device, failure", BadOutput::FullDevice, {"f", "nodir/o.com"}, 10, false},
      // The text that was asked for is the result: when it cannot be written, the run failed.
      {"full device, help", BadOutput::FullDevice, {"--help"}, 1, false},
      {"full device, version", BadOutput::FullDevice, {"f", "t.tbl", "o", "--version"}, 1, false},
      {"closed, help", BadOutput::Closed, {"--help"}, 1, false},
      {"full device, quiet success", BadOutput::FullDevice, {"-q", "f", "t.tbl", "o"}, 0, true},
  };
  ImageSpec lowerSignature = kFilter;
  lowerSignature.signature = "vorn10";
  // Not each system has this device, so the cases that need it are passed over in the loop when it
  // cannot be written.
  const bool haveFull = ::access("/dev/full", W_OK) == 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.output == BadOutput::FullDevice && !haveFull) continue;
    TempDir dir;
    WriteSources(dir);
    dir.Write("lower.com", BuildImage(lowerSignature));
    dir.Write("o.com", std::string("old"));
    // Only the exit code comes back, as there is no text to compare. The output file then shows
    // whether the transfer was made.
    EXPECT_EQ(RunWithBadOutput(kBinary, c.arguments, dir.path(), c.output), c.code);
    const Bytes expected = c.written ? ExpectedImage(kFilter, Fit(kTableFileDescription, 40),
                                                     "o       ", TableFileTable())
                                     : Bytes{'o', 'l', 'd'};
    EXPECT_EQ(Show(dir.Read("o.com")), Show(expected));
  }
}

// Looks at the permission bits for others, on the program and on each directory above it, because
// reaching a file takes search permission all the way down. The path is made absolute so that the
// climb ends at the root. A single directory of mode 0700 on the way makes the answer false.
bool OthersCanRun(const std::string& program) {
  struct stat info;
  if (::stat(program.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
  for (std::filesystem::path dir = std::filesystem::absolute(program).parent_path();;
       dir = dir.parent_path()) {
    if (::stat(dir.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    if (dir == dir.root_path()) return true;
  }
}

// A source the user may not read. Root reads a file of mode 000, so as root
// the run is made as the unprivileged user 65534.
TEST(VornshipCli, UnreadableSourcesAreNotFound) {
  // Stays empty for an ordinary user, which means that the program is run directly.
  std::vector<std::string> prefix;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "running as root without setpriv: cannot run as an unprivileged user";
    // The group and the supplementary groups are changed along with the user, since access through
    // one of root's groups would remain otherwise. The "--" ends setpriv's own options, so that
    // what follows is the command to run.
    prefix = {"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  // The other user runs the built program where it is when every directory
  // above it lets others through, else a copy in a directory open to all.
  TempDir binDir;
  std::string binary = kBinary;
  if (!OthersCanRun(binary)) {
    binary = binDir / "vornship";
    std::filesystem::copy_file(kBinary, binary);
    ::chmod(binary.c_str(), 0755);
  }

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  // A file that exists but cannot be opened for reading is reported just like a missing one, with
  // 2 for an image and 6 for a table file.
  const Case kCases[] = {
      {"flavour", {"locked", "o.com"}, 2, "File locked.com not found"},
      {"COM contents", {"f", "locked.com", "o"}, 2, "File locked.com not found"},
      {"table file", {"f", "locked.tbl", "o"}, 6, "File locked.tbl not found"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir);
    // Both locked files have valid contents, so the failure can come only from their mode, which
    // is taken away below once they are written.
    dir.Write("locked.com", BuildImage(kDriver));
    dir.Write("locked.tbl", kTableFileText);
    dir.Write("o.com", std::string("old"));
    ::chmod((dir / "locked.com").c_str(), 0);
    ::chmod((dir / "locked.tbl").c_str(), 0);
    // A user other than root can still hold the privilege to read such files. Then the runs would
    // succeed and show nothing, so the test is skipped.
    if (prefix.empty() && ::access((dir / "locked.com").c_str(), R_OK) == 0)
      GTEST_SKIP() << "this user reads files of mode 000";
    std::vector<std::string> arguments = prefix;
    std::string program = binary;
    if (!prefix.empty()) {
      // The order is setpriv's options, the program, and then the program's own arguments.
      arguments.push_back(binary);
      program = "/usr/bin/setpriv";
    }
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult result = RunProgram(program, arguments, dir.path());
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, FailureOutput(c.message));
    EXPECT_EQ(dir.ReadText("o.com"), "old");
  }
}

}  // namespace
}  // namespace vorn::testing
