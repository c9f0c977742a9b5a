// SPDX-License-Identifier: MIT
// vorntable's run in-process: its streams are files of a temporary folder,
// the tables and inputs are built for each case, and the samples are the
// build's own.
#include "tabletool/tabletool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "core/table_file.h"
#include "core/table_source.h"
#include "core/version.h"
#include "tabletool/apply.h"
#include "tests/support/locale_scope.h"
#include "tests/support/temp_dir.h"

namespace vorn {
namespace {

// Runs the table tool in-process through RunTableTool and compares its exit code, standard output
// and standard error with exact text. A fixture test writes its tables and inputs into its folder,
// Run opens files there as the tool's three streams, and what the tool wrote comes back as an
// Outcome. What map prints is parsed again with the core's table reader, so writer and reader are
// checked against each other. The last two suites call TranslateBytes and ParseByteOption directly
// and need neither the folder nor the samples.
const std::string kSamples = std::string(VORN_SAMPLES_DIR) + "/";

// The code starts at -1, which none of the tests expects, so an Outcome that was not filled in
// cannot pass for a run.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// Sets the UTF-8 flag alone: the terminal and colour flags keep their defaults, and Run fills in
// the descriptors. A test that wants codes without glyphs passes a default TableToolIo instead.
TableToolIo Utf8Io() {
  TableToolIo io;
  io.utf8 = true;
  return io;
}

// googletest builds a new fixture for each test, so files do not carry over from one test to the
// next. Within a test they do: a later Run can read what an earlier one wrote. The names stdin,
// stdout and stderr in the folder belong to Run, which overwrites them at each call, so a test
// must not use them for its own files.
class TableTool : public ::testing::Test {
 protected:
  // Runs with standard input holding input, standard output and error
  // gathered in files; io says what the streams are.
  Outcome Run(const std::vector<std::string>& arguments, std::string_view input = {},
              TableToolIo io = Utf8Io()) {
    // Files rather than pipes, because the tool runs in this same thread: nobody would empty a
    // pipe while RunTableTool writes, and a large output would block for good. The file also gives
    // the tool a plain end of input, at once when input is empty.
    dir.Write("stdin", input);
    io.in = open((dir / "stdin").c_str(), O_RDONLY | O_CLOEXEC);
    // O_TRUNC matters from the second Run of a test on: without it, a short output would keep the
    // tail of a longer earlier one.
    io.out = open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    io.err = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Outcome outcome;
    // io is Run's own copy, so the descriptors set above do not reach the caller, who can change a
    // flag in its TableToolIo and pass it again, as ShowTheGrid does with noColor.
    outcome.code = RunTableTool(arguments, io);
    close(io.in);
    close(io.out);
    close(io.err);
    outcome.out = dir.ReadText("stdout");
    outcome.err = dir.ReadText("stderr");
    return outcome;
  }

  // A table file of table, under name in the folder.
  std::string TableFile(const std::string& name, const TranslationTable& table,
                        const std::string& description = "Test") {
    // The length goes in as one byte, so a description here must stay within 255 characters: 256
    // would arrive as 0.
    dir.Write(name,
              FormatTableFile(table, description, static_cast<std::uint8_t>(description.size())));
    // Returning the path lets a call stand directly in an argument list; other tests ignore it and
    // build the same path with dir / name.
    return dir / name;
  }

  // Looks for one sample and takes it to speak for the others. The skip covers each test of this
  // fixture, also those that build their own tables; the TranslateBytes and ParseByteOption suites
  // run regardless.
  void SetUp() override {
    if (testing::ReadFile(kSamples + "GERMAN.COM") == "<missing>")
      GTEST_SKIP() << "the samples have not been built (target samples, nasm)";
  }

  testing::TempDir dir;
};

// Shuffling the identity keeps each of the 256 values exactly once, so two different bytes never
// translate alike and a byte looked up in the wrong entry shows as a wrong result. The order
// std::shuffle gives may differ between standard libraries, so expectations have to be worked out
// from the table, not written down.
TranslationTable RandomPermutation(unsigned seed) {
  TranslationTable table = IdentityTable();
  std::mt19937 random(seed);
  std::shuffle(table.begin(), table.end(), random);
  return table;
}

// The distribution draws int because the standard does not allow character types there; both
// bounds are included, so all 256 byte values can occur. The fixed seed makes a failure
// repeatable.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

// The plain one-byte-at-a-time translation that the tool's faster ways are measured against. The
// cast to an unsigned byte is needed where char is signed: xE1 would otherwise index the table at
// -31.
std::string Lookup(std::string bytes, const TranslationTable& table) {
  for (char& c : bytes) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
  return bytes;
}

// The smallest step away from the identity: one entry changes, x41 then has two sources (x41 and
// x61), and nothing gives x61 any more. The show, diff and check tests count on exactly these
// effects.
TranslationTable LowerAToCapital() {
  TranslationTable table = IdentityTable();
  table['a'] = 'A';
  return table;
}

// Every way a run ends, with the line it writes on standard error.
TEST_F(TableTool, ExitCodesAndMessages) {
  // ident.tbl and lower.tbl share the description "Test", so a diff of them sees entries only;
  // other.tbl has the identity's entries under another description, so there the description alone
  // differs.
  TableFile("ident.tbl", IdentityTable());
  TableFile("lower.tbl", LowerAToCapital());
  TableFile("other.tbl", IdentityTable(), "Other");
  dir.Write("script", "#!/bin/sh\necho hello\n");
  dir.Write("version.tbl", "V VORN12\n");
  // The first line is well formed and the second lacks its target, so the error expected below has
  // to quote the second line, not the first.
  dir.Write("badrow.tbl", "T x41 x4\nT x41\n");
  // The length 4 is given because the bytes hold NULs: built from the literal alone, the string
  // would end after its first byte.
  dir.Write("broken.com", std::string("\xE9\x00\x00\x04", 4) + "VORN10");
  // Differs from the upper.tbl asked for below in case only. The expected "not found" pins that
  // the tool does not search for a name in another case.
  dir.Write("Upper.TBL", "T x61 x41\n");
  dir.Write("data", "abc");
  const std::string german = kSamples + "GERMAN.COM";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string err;  // exactly
  };
  // The codes follow one scheme. 0 is success, and for diff and check also "equal" and
  // "invertible". 1 is the negative answer of diff or check, or an input of apply that could not
  // be read. 2 is a wrong command line, a table that cannot be read or an output that cannot be
  // written. The help row shows that --help wins over the unknown option behind it. The quiet row
  // uses a pair of pages with unmatched codes, which without -q would be noted on standard error.
  const Case kCases[] = {
      {"nothing",
       {},
       2,
       "vorntable: a subcommand is needed: map, apply, show, diff or check (see --help)\n"},
      {"unknown subcommand",
       {"frob"},
       2,
       "vorntable: frob: unknown subcommand (map, apply, show, diff or check)\n"},
      {"unknown option",
       {"show", dir / "ident.tbl", "--frob"},
       2,
       "vorntable: --frob: unknown option (see --help)\n"},
      {"option of another subcommand",
       {"map", "850", "437", "--grid"},
       2,
       "vorntable: --grid: not an option of map\n"},
      {"a value missing", {"map", "850", "437", "-o"}, 2, "vorntable: -o: needs a value\n"},
      {"one page", {"map", "850"}, 2, "vorntable: map: takes FROM and TO\n"},
      {"three operands", {"show", "a", "b"}, 2, "vorntable: show: takes one TABLE\n"},
      {"no table to apply",
       {"apply"},
       2,
       "vorntable: apply: takes TABLE and the files to translate\n"},
      {"diff of one", {"diff", "a"}, 2, "vorntable: diff: takes TABLE1 and TABLE2\n"},
      {"check of two", {"check", "a", "b"}, 2, "vorntable: check: takes one TABLE\n"},
      {"an unknown page",
       {"map", "999", "437"},
       2,
       "vorntable: 999: unknown code page or charset\n"},
      {"an unknown charset",
       {"map", "850", "NO-SUCH"},
       2,
       "vorntable: NO-SUCH: unknown code page or charset\n"},
      {"a multibyte charset",
       {"map", "UTF-8", "437"},
       2,
       "vorntable: UTF-8: a character can take more than one byte there; only a single-byte "
       "charset maps\n"},
      {"a bad --missing",
       {"map", "850", "437", "--missing=256"},
       2,
       "vorntable: --missing=256: not keep, translit or a byte (0 to 255, x00 to xFF)\n"},
      {"a bad --codepage",
       {"show", dir / "ident.tbl", "--codepage", "1252"},
       2,
       "vorntable: --codepage=1252: not N or N:M of the code pages 437, 737, 775, 850, 852, 855, "
       "857, 860, 861, 862, 863, 865, 866, 869\n"},
      {"a --codepage of five digits",
       {"show", dir / "ident.tbl", "--codepage=437:00850"},
       2,
       "vorntable: --codepage=437:00850: not N or N:M of the code pages 437, 737, 775, 850, 852, "
       "855, 857, 860, 861, 862, 863, 865, 866, 869\n"},
      {"a missing table",
       {"show", dir / "none.tbl"},
       2,
       "vorntable: " + dir / "none.tbl" + ": File " + dir / "none.tbl" + " not found\n"},
      {"a name in another case",
       {"check", dir / "upper.tbl"},
       2,
       "vorntable: " + dir / "upper.tbl" + ": File " + dir / "upper.tbl" + " not found\n"},
      {"a shell script",
       {"show", dir / "script"},
       2,
       "vorntable: " + dir / "script" + ": Illegal directive #!/bin/sh in file " + dir / "script" +
           "\n"},
      {"another version",
       {"check", dir / "version.tbl"},
       2,
       "vorntable: " + dir / "version.tbl" +
           ": Translation table version must be VORN10 or VORN11\n"},
      {"a bad T line",
       {"apply", dir / "badrow.tbl"},
       2,
       "vorntable: " + dir / "badrow.tbl" + ": Illegal translation directive T x41 in file " +
           dir / "badrow.tbl" + "\n"},
      {"a broken COM file",
       {"diff", dir / "broken.com", dir / "ident.tbl"},
       2,
       "vorntable: " + dir / "broken.com" + ": File " + dir / "broken.com" +
           " has invalid format\n"},
      {"an output that cannot be opened",
       {"check", german, "-o", dir / "no/such"},
       2,
       "vorntable: " + dir / "no/such" + ": Cannot open " + dir / "no/such" + " for output\n"},
      {"a full device",
       {"map", "850", "437", "-o", "/dev/full"},
       2,
       "vorntable: /dev/full: Error writing file /dev/full\n"},
      {"equal tables", {"diff", dir / "ident.tbl", dir / "ident.tbl"}, 0, ""},
      {"different tables", {"diff", dir / "ident.tbl", dir / "lower.tbl"}, 1, ""},
      {"descriptions alone differ", {"diff", dir / "ident.tbl", dir / "other.tbl"}, 1, ""},
      {"invertible", {"check", dir / "ident.tbl"}, 0, ""},
      {"not invertible", {"check", german}, 1, ""},
      {"an input missing among others",
       {"apply", dir / "lower.tbl", dir / "gone", dir / "data"},
       1,
       "vorntable: " + dir / "gone" + ": No such file or directory\n"},
      {"a folder to translate",
       {"apply", dir / "lower.tbl", dir.path()},
       1,
       "vorntable: " + dir.path() + ": Is a directory\n"},
      {"help", {"show", "--help", "--frob"}, 0, ""},
      {"version", {"--version"}, 0, ""},
      {"quiet map", {"-q", "map", "850", "437"}, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.code, c.code);
    // Compared whole, so an empty expectation demands silence: a diff or check that answers 1 must
    // not print an error as well. EXPECT rather than ASSERT lets the remaining cases run after a
    // failure.
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST_F(TableTool, HelpAndVersionGoToStandardOutput) {
  const Outcome help = Run({"--help"});
  // rfind with position 0 can match only at the very start, so this is a "starts with" that does
  // not scan the rest of the text. The same idiom is used throughout the file.
  EXPECT_EQ(help.out.rfind("Usage: vorntable map FROM TO", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("Full documentation: man vorntable\n"), std::string::npos);
  // Given after a subcommand that lacks its operands, --version still wins: map alone would end
  // with code 2.
  const Outcome version = Run({"map", "--version"});
  EXPECT_EQ(version.out, "vorntable " VORN_VERSION "\n");
}

TEST_F(TableTool, MapWritesATableFileOfThePages) {
  const Outcome outcome = Run({"map", "850", "437"});
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  // 265 lines, each ended by CR LF, as the table-file writer writes them.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 265);
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\r'), 265);
  // The bare numbers 850 and 437 are written as CP850 and CP437, and the length is that of the
  // finished text: 5 + 4 + 5 = 14. The line breaks on both sides make sure the whole line is
  // matched.
  EXPECT_NE(outcome.out.find("\r\nD CP850 to CP437   ; description (max length: 14)\r\n"),
            std::string::npos);
  const TableSourceRead read = ParseTableSource(outcome.out);
  ASSERT_TRUE(read.source.has_value());
  // Three kinds of entry: a character with the same code in both pages, one that moves, and one
  // without a match. The last two both end at x9B, so keeping unmatched codes can give two sources
  // one target.
  EXPECT_EQ(read.source->table[0x82], 0x82);  // é
  EXPECT_EQ(read.source->table[0xBD], 0x9B);  // ¢
  EXPECT_EQ(read.source->table[0x9B], 0x9B);  // ø has no match: kept
  EXPECT_EQ(
      outcome.err.rfind("vorntable: CP850 to CP437: 45 codes without a match: x9B x9D x9E ", 0), 0u)
      << outcome.err;
  // One line break in all: the 45 codes are listed on a single line, not one line each.
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
}

TEST_F(TableTool, MapRulesForCodesWithoutAMatch) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::uint8_t code;
    std::uint8_t expected;
  };
  // x9B is ø in page 850 and has no place in 437, so it takes whatever the rule says; 63 and x3F
  // are the same byte in two notations. x82 has a match and must stay x82 even with --missing=0.
  // Translit has one byte to fill, so ß (xDF) becomes a single s, and a code it finds no letter
  // for (xBD) is kept as under keep.
  const Case kCases[] = {
      {"keep", {"map", "850", "437", "--missing=keep"}, 0x9B, 0x9B},
      {"decimal", {"map", "850", "437", "--missing=63"}, 0x9B, 63},
      {"x and hex", {"map", "850", "437", "--missing=x3F"}, 0x9B, 0x3F},
      {"0x and hex", {"map", "850", "437", "--missing", "0xfe"}, 0x9B, 0xFE},
      {"a byte spares the matched", {"map", "850", "437", "--missing=0"}, 0x82, 0x82},
      {"translit", {"map", "850", "437", "--missing=translit"}, 0x9B, 'o'},
      {"translit to ascii", {"map", "ISO-8859-1", "ascii", "--missing=translit"}, 0xDF, 's'},
      {"translit without a letter",
       {"map", "ISO-8859-1", "ascii", "--missing=translit"},
       0xBD,
       0xBD},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.arguments);
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    const TableSourceRead read = ParseTableSource(outcome.out);
    ASSERT_TRUE(read.source.has_value());
    // Both sides are widened to int so that a failure prints numbers; googletest would show a
    // std::uint8_t as a character.
    EXPECT_EQ(int{read.source->table[c.code]}, int{c.expected});
  }
}

TEST_F(TableTool, MapDescriptions) {
  // The text after -d is read in the locale's encoding, so the cases need UTF-8: there xC3 xBC is
  // one ü, and a lone xFF is not valid text. The ASSERT stops the test here if the locale is not
  // to be had, instead of failing in the cases.
  testing::LocaleScope utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string dLine;  // the D line as written, or the error
  };
  const std::string longText(300, 'n');
  // The length counts bytes of page 437, not of the argument: Grüße is 7 bytes in UTF-8 and 5 in
  // the table file, with ü as x81 and ß as xE1. Its literals are split before the e because a
  // hexadecimal escape would take that letter as another digit. ISO-8859-1 to ascii is 10 + 4 + 5
  // = 19, with the names left as typed.
  const Case kCases[] = {
      {"the names as given",
       {"map", "ISO-8859-1", "ascii"},
       0,
       "D ISO-8859-1 to ascii   ; description (max length: 19)"},
      {"a text of code page 437",
       {"map", "437", "850", "-d",
        "Gr\xC3\xBC\xC3\x9F"
        "e"},
       0,
       "D Gr\x81\xE1"
       "e   ; description (max length: 5)"},
      {"cut to 255",
       {"map", "437", "850", "--description=" + longText},
       0,
       "D " + longText.substr(0, 255) + "   ; description (max length: 255)"},
      {"empty", {"map", "437", "850", "-d", ""}, 0, "D    ; description (max length: 0)"},
      {"a character 437 lacks",
       {"map", "437", "850", "-d", "5 \xE2\x82\xAC"},
       2,
       "vorntable: -d: code page 437 has no \xE2\x82\xAC\n"},
      {"not text",
       {"map", "437", "850", "-d", "\xFF"},
       2,
       "vorntable: -d: not valid text in the locale's encoding\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.code, c.code);
    // A refused description must leave standard output empty, so no part of a table is written
    // before the text has been checked. In the successful cases standard error is left out of the
    // comparison, since notes may appear there, such as the one for the 300 characters.
    if (c.code != 0) {
      EXPECT_EQ(outcome.err, c.dLine);
      EXPECT_EQ(outcome.out, "");
    } else {
      EXPECT_NE(outcome.out.find("\r\n" + c.dLine + "\r\n"), std::string::npos) << outcome.out;
    }
  }

  // A description that comes back cut, at a ';' or at the 253 characters a
  // D line gives back, is written as it is and said on standard error, but
  // not with -q. (437 to itself leaves no code without a match to note.)
  struct Cut {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::string semicolonNote =
      "vorntable: -d: a table file cannot hold a ';' in its description: it is read back up to "
      "the ';'\n";
  const std::string lengthNote =
      "vorntable: -d: a table file gives back at most 253 characters of a description: it is "
      "read back cut to 253\n";
  const std::string longest(253, 'n');
  // The limit is tried from both sides: 253 characters bring no note, 254 do. With two blanks
  // behind the 253 the line is longer still but there is no note, because only blanks are lost on
  // reading. A cut is a note and not an error, so the code stays 0 in each row.
  const Cut kCuts[] = {
      {"a semicolon", {"map", "437", "437", "-d", "a;b"}, semicolonNote},
      {"a semicolon, quiet", {"-q", "map", "437", "437", "-d", "a;b"}, ""},
      {"the longest that comes back", {"map", "437", "437", "-d", longest}, ""},
      {"254 characters", {"map", "437", "437", "-d", longest + "n"}, lengthNote},
      {"blanks behind the 253", {"map", "437", "437", "-d", longest + "  "}, ""},
      {"255 characters, quiet", {"-q", "map", "437", "437", "-d", longest + "nn"}, ""},
  };
  for (const Cut& c : kCuts) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.err, c.err);
    // The description is taken from the last argument, so each row above must end with the text
    // given to -d.
    EXPECT_NE(outcome.out.find("\r\nD " + c.arguments.back() + "   ; description (max length: " +
                               std::to_string(c.arguments.back().size()) + ")\r\n"),
              std::string::npos)
        << "written as it is";
  }
}

TEST_F(TableTool, MapIntoAFileLeavesStandardOutputEmpty) {
  // The target exists beforehand, so the run also shows that -o replaces a file's old contents.
  dir.Write("old.tbl", "old");
  const Outcome outcome = Run({"map", "866", "KOI8-R", "-o", dir / "old.tbl"});
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  const TableSourceRead read = ReadTableSource(dir / "old.tbl");
  ASSERT_TRUE(read.source.has_value());
  EXPECT_EQ(read.source->table[0x80], 0xE1);  // А
  EXPECT_EQ(read.source->description, "CP866 to KOI8-R");
}

// Byte for byte through the table, around the edges of every buffer.
TEST_F(TableTool, ApplyTranslatesEveryByte) {
  const TranslationTable table = RandomPermutation(7);
  const std::string tableFile = TableFile("random.tbl", table);
  // One below, at and one above the sizes where a buffer or block ends, then more than a megabyte,
  // and last an input five bytes longer than kMapWindow, so that a short rest is left over. Size 0
  // must give an empty output and code 0.
  const std::size_t kSizes[] = {0,
                                1,
                                4095,
                                4096,
                                4097,
                                tabletool::kApplyBlock - 1,
                                tabletool::kApplyBlock,
                                tabletool::kApplyBlock + 1,
                                (1u << 20) + 1,
                                tabletool::kMapWindow + 5};
  for (const std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string data = RandomBytes(size, static_cast<unsigned>(size));
    const std::string expected = Lookup(data, table);
    // The same data goes three ways: standard input to standard output, a named file to standard
    // output, and a named file into the file of -o.
    const Outcome fromInput = Run({"apply", tableFile}, data);
    EXPECT_EQ(fromInput.code, 0) << fromInput.err;
    // Plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both strings on a
    // failure, and these can be megabytes of binary data.
    EXPECT_TRUE(fromInput.out == expected);
    dir.Write("data", data);
    const Outcome fromFile = Run({"apply", tableFile, dir / "data"});
    EXPECT_TRUE(fromFile.out == expected);
    const Outcome intoFile = Run({"apply", tableFile, dir / "data", "-o", dir / "out"});
    EXPECT_EQ(intoFile.out, "");
    EXPECT_TRUE(dir.ReadText("out") == expected);
  }
}

TEST_F(TableTool, ApplyTakesTheFilesInTurnWithStandardInputAsDash) {
  const TranslationTable table = LowerAToCapital();
  const std::string tableFile = TableFile("lower.tbl", table);
  dir.Write("one", "banana\n");
  // The length is explicit because the text starts with a NUL, and the literal is split so that
  // the a is not read as a third digit of the xFF escape.
  const std::string two(
      "\x00\xFF"
      "a",
      3);
  dir.Write("two", two);
  // The dash behind "--" still means standard input, not a file of that name, which would be
  // missing and make the code 1. By then the input has been read to its end, so the second dash
  // adds nothing and "cat" appears once in the output.
  const Outcome outcome =
      Run({"apply", tableFile, dir / "one", "-", dir / "two", "--", "-"}, "cat\r\n");
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "bAnAnA\ncAt\r\n" + Lookup(two, table));
  // The COM sample's table as well: German letters to ASCII.
  EXPECT_EQ(Run({"apply", kSamples + "GERMAN.COM"},
                "Gr\x81\xE1"
                "e")
                .out,
            "Gruse");
}

TEST_F(TableTool, ShowTheChangedEntries) {
  const Outcome german = Run({"show", kSamples + "GERMAN.COM"});
  EXPECT_EQ(german.code, 0);
  EXPECT_EQ(german.out.rfind("Description: German umlauts and accents to ASCII\n"
                             "Internal name: GERMAN\n"
                             "Flavour: filter\n"
                             "x80 \xC3\x87 -> x43 C\n",
                             0),
            0u)
      << german.out;
  EXPECT_NE(german.out.find("\nx84 \xC3\xA4 -> x61 a\n"), std::string::npos);
  // The count follows directly on the xE1 line, which fixes that entry as the last one listed and
  // the count as the last line.
  EXPECT_NE(german.out.find("\nxE1 \xC3\x9F -> x73 s\n34 of 256 entries changed\n"),
            std::string::npos);

  const Outcome driver = Run({"show", kSamples + "GERMDRV.COM"});
  EXPECT_NE(driver.out.find("Flavour: resident driver\n"), std::string::npos);

  // Codes only where the locale shows no glyphs; all entries with --all.
  TableToolIo plain;
  const Outcome codes =
      Run({"show", TableFile("lower.tbl", LowerAToCapital(), "Lower")}, {}, plain);
  // Compared whole: a table file gets neither the "Internal name" nor the "Flavour" line that the
  // COM sample shows above.
  EXPECT_EQ(codes.out, "Description: Lower\nx61 -> x41\n1 of 256 entries changed\n");
  const Outcome all = Run({"show", "--all", dir / "lower.tbl"}, {}, plain);
  // The description line, one line for each of the 256 entries, and the count.
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 1 + 256 + 1);
  EXPECT_NE(all.out.find("\nx00 -> x00\n"), std::string::npos);
  EXPECT_NE(all.out.find("\nx61 -> x41\n"), std::string::npos);

  // The input's glyphs in one page, the output's in another.
  TranslationTable cyrillic = IdentityTable();
  // x80 is the Cyrillic А in page 866 and x41 the Latin A in 850. The two look alike but differ in
  // UTF-8, so the expected line shows which page each side was read in.
  cyrillic[0x80] = 0x41;
  const Outcome pages =
      Run({"show", TableFile("cyr.tbl", cyrillic), "--codepage", "866:850"}, {}, Utf8Io());
  EXPECT_NE(pages.out.find("\nx80 \xD0\x90 -> x41 A\n"), std::string::npos) << pages.out;
  // Four digits to a number, a leading zero among them.
  EXPECT_EQ(Run({"show", dir / "cyr.tbl", "--codepage=0866:0850"}, {}, Utf8Io()).out, pages.out);
  // An empty file is the identity.
  dir.Write("empty", "");
  EXPECT_EQ(Run({"show", dir / "empty"}).out, "Description: \n0 of 256 entries changed\n");
}

TEST_F(TableTool, ShowTheGrid) {
  TranslationTable table = IdentityTable();
  // Two changes: one among the letters, and one at x00 whose target is itself a control code, so
  // the grid has to show a glyph for it. Since x02 still gives x02, the glyph ☻ appears twice in
  // the first row, marked only at x00.
  table[0x41] = 0x61;
  table[0x00] = 0x02;
  const std::string tableFile = TableFile("grid.tbl", table, "Grid");
  const Outcome marked = Run({"show", tableFile, "--grid"});
  ASSERT_EQ(marked.code, 0);
  std::vector<std::string> rows;
  std::size_t start = 0;
  // Takes only pieces ended by a line break, so the row count below also fails if the last line
  // lacks its own.
  for (std::size_t end; (end = marked.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    rows.push_back(marked.out.substr(start, end - start));
  }
  // The description, a heading with 16 rows, and the count. The row for codes from xN0 on is
  // therefore rows[2 + N]: x40 is rows[6], and the count is rows[18].
  ASSERT_EQ(rows.size(), 1u + 17u + 1u);
  EXPECT_EQ(rows[1], "    x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF");
  EXPECT_EQ(rows[2].rfind("x00 *\xE2\x98\xBB  \xE2\x98\xBA  \xE2\x98\xBB  \xE2\x99\xA5", 0), 0u)
      << rows[2];
  // The star takes the place of a blank in front of the changed cell, so the columns stay in line.
  EXPECT_EQ(rows[6], "x40  @ *a  B  C  D  E  F  G  H  I  J  K  L  M  N  O");
  EXPECT_EQ(rows[18], "2 of 256 entries changed");

  TableToolIo terminal = Utf8Io();
  terminal.outIsTerminal = true;
  const Outcome coloured = Run({"show", tableFile, "--grid"}, {}, terminal);
  // On a terminal, colour replaces the star: the place where the star stood is a blank, and only
  // the glyph itself is coloured.
  EXPECT_NE(coloured.out.find("x40  @  \x1b[30;43ma\x1b[m  B"), std::string::npos) << coloured.out;
  terminal.noColor = true;
  const Outcome noColour = Run({"show", tableFile, "--grid"}, {}, terminal);
  // With noColor set, the terminal output must equal the one written to a file byte for byte,
  // stars included, so the changes stay marked.
  EXPECT_EQ(noColour.out, marked.out);
  EXPECT_EQ(noColour.out.find('\x1b'), std::string::npos);

  TableToolIo plain;
  // Without glyphs the cells hold two-digit codes and are one column wider, so the heading is
  // spaced differently from the one above.
  const Outcome codes = Run({"show", tableFile, "--grid"}, {}, plain);
  EXPECT_NE(codes.out.find("\n     x0  x1  x2"), std::string::npos) << codes.out;
  EXPECT_NE(codes.out.find("\nx40  40 *61  42"), std::string::npos) << codes.out;
}

TEST_F(TableTool, DiffTwoTables) {
  const Outcome samples =
      Run({"diff", kSamples + "GERMAN.COM", kSamples + "UPPER.TBL", "--codepage", "850"});
  EXPECT_EQ(samples.code, 1);
  // GERMAN leaves x61 alone while UPPER makes it x41, and for x80 it is the other way round. Each
  // line gives the source code, then the first table's target and the second's, in the order of
  // the arguments.
  EXPECT_EQ(samples.out.rfind("Description 1: German umlauts and accents to ASCII\n"
                              "Description 2: Small letters to capitals\n"
                              "x61: x61 a | x41 A\n",
                              0),
            0u)
      << samples.out;
  EXPECT_NE(samples.out.find("\nx80: x43 C | x80 \xC3\x87\n"), std::string::npos);
  // The COM file and the table file it was written from are one table;
  // the description's trailing blanks do not count.
  const Outcome same = Run({"diff", kSamples + "GERMAN.COM", kSamples + "GERMAN.TBL"});
  EXPECT_EQ(same.code, 0) << same.out;
  EXPECT_EQ(same.out, "");

  TableToolIo plain;
  const Outcome entries =
      Run({"diff", TableFile("a.tbl", LowerAToCapital()), TableFile("b.tbl", IdentityTable())}, {},
          plain);
  EXPECT_EQ(entries.code, 1);
  // Both tables carry the description "Test", so no description lines appear, only the one entry
  // that differs.
  EXPECT_EQ(entries.out, "x61: x41 | x61\n");
  // With -q the exit code is all that is left of the answer; the option is taken here after the
  // subcommand, elsewhere before it.
  const Outcome quiet = Run({"diff", "-q", dir / "a.tbl", dir / "b.tbl"});
  EXPECT_EQ(quiet.code, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

TEST_F(TableTool, CheckListsWhyATableCannotBeInverted) {
  // The empty braces set all 256 entries to 0, which makes this the most lopsided table possible:
  // one target with 256 sources.
  TranslationTable zero{};
  struct Case {
    const char* name;
    TranslationTable table;
    int code;
    std::string out;
  };
  std::string allZero = "Multi image: x00: x00";
  std::string noImages = "No images:";
  // Starts at 1 because x00 already stands in the text of allZero and, as the only value the table
  // produces, must not be listed under "No images".
  for (int v = 1; v < 256; ++v) {
    allZero += " x" + HexByte(static_cast<std::uint8_t>(v));
    noImages += " x" + HexByte(static_cast<std::uint8_t>(v));
  }
  // A multi-image line names the target first and then its sources in rising order; the values no
  // entry gives follow together on one line.
  const Case kCases[] = {
      {"identity", IdentityTable(), 0, "Table is invertible.\n"},
      {"a to A", LowerAToCapital(), 1,
       "Multi image: x41: x41 x61\nNo images: x61\nTable is not invertible.\n"},
      {"all to 0", zero, 1, allZero + "\n" + noImages + "\nTable is not invertible.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run({"check", TableFile("check.tbl", c.table)});
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.out, c.out);
  }
  const Outcome german = Run({"check", kSamples + "GERMAN.COM"});
  // Four sources meet at A: the letter itself and the codes of Ä, Å and Æ in page 437. The line
  // break behind x92 makes sure the list ends there.
  EXPECT_EQ(german.out.rfind("Multi image: x41: x41 x8E x8F x92\n", 0), 0u) << german.out;
  EXPECT_NE(german.out.find("\nNo images: x80 x81 x82"), std::string::npos);
}

// Messages name a file as given; on a terminal its control bytes are shown
// in caret form.
TEST_F(TableTool, NamesInCaretFormOnATerminal) {
  TableToolIo terminal = Utf8Io();
  // Only standard error is said to be a terminal, since that is where the message goes;
  // outIsTerminal keeps its default.
  terminal.errIsTerminal = true;
  // The file is not created: the "not found" message is a simple way to have the name printed.
  // Written raw, the bytes from x1B to J would clear the screen. The escape byte x1B is shown as
  // ^[ and the rest stays as it is.
  const std::string name = dir / "bad\x1b[2Jname";
  const Outcome outcome = Run({"check", name}, {}, terminal);
  EXPECT_EQ(outcome.err,
            "vorntable: " + dir / "bad^[[2Jname: File " + dir / "bad^[[2Jname" + " not found\n");
}

// The vector path and the portable one give the lookup, at any length and
// any alignment, in place and from one buffer into another.
TEST(TranslateBytes, EveryWayGivesTheLookup) {
  // The 64 bytes beyond 4096 leave room for the largest start: 31 + 4096 = 4127 is still inside
  // the data.
  const std::string data = RandomBytes(4096 + 64, 3);
  for (unsigned seed : {1u, 2u}) {
    const TranslationTable table = RandomPermutation(seed);
    for (std::size_t start : {0u, 1u, 31u}) {
      // Zero and one, then one below, at and one above 64, so that a rest handled apart from whole
      // blocks is tried both missing and present, and finally a long run.
      for (std::size_t count : {0u, 1u, 63u, 64u, 65u, 4096u}) {
        SCOPED_TRACE(::testing::Message() << seed << " " << start << " " << count);
        const std::string expected = Lookup(data.substr(start, count), table);
        for (const auto way :
             {tabletool::TranslateWay::Fastest, tabletool::TranslateWay::Portable}) {
          // A fresh buffer for each way, so that the result of one cannot be taken for that of the
          // other.
          std::string out(count, '\0');
          tabletool::TranslateBytes(reinterpret_cast<const std::uint8_t*>(data.data() + start),
                                    reinterpret_cast<std::uint8_t*>(out.data()), count, table, way);
          EXPECT_EQ(out, expected);
        }
        std::string inPlace = data.substr(start, count);
        tabletool::TranslateBytes(reinterpret_cast<std::uint8_t*>(inPlace.data()), count, table);
        EXPECT_EQ(inPlace, expected);
      }
    }
  }
}

TEST(ParseByteOption, DecimalAndHexadecimal) {
  struct Case {
    const char* text;
    int value;  // -1: refused
  };
  // Decimal takes leading zeros and stops at 255. Hexadecimal needs x or 0x in either case and
  // exactly two digits behind it, so x3 is refused as too short and 0x100 as too long. A sign, an
  // empty text and a prefix alone are refused too.
  constexpr Case kCases[] = {{"0", 0},       {"63", 63},     {"255", 255},  {"007", 7},
                             {"256", -1},    {"1000", -1},   {"x3F", 0x3F}, {"X3f", 0x3F},
                             {"0x3F", 0x3F}, {"0XfF", 0xFF}, {"x3", -1},    {"x3G", -1},
                             {"0x", -1},     {"", -1},       {"-1", -1},    {"0x100", -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::uint8_t> byte = ParseByteOption(c.text);
    // A refusal is turned into -1, which no byte can equal, so that a refused text is not mistaken
    // for the valid value 0.
    EXPECT_EQ(byte ? int{*byte} : -1, c.value);
  }
}

}  // namespace
}  // namespace vorn
