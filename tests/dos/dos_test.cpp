// SPDX-License-Identifier: MIT
// The COM programs the tools write, run in DOS (DOSBox): each translates as
// the table that vornship reads back from the same file says, byte by byte.
// Every case of a test runs in one DOSBox start, one command line each.
//
// The input holds every byte value, all of them passed unchanged through
// redirected standard input: a redirected handle reads a file in binary, so
// Ctrl-Z (1Ah) ends nothing and CR and LF stay as they are. What the
// programs read through the BIOS keyboard has scan code 0, with which the
// BIOS passes every character too (with a scan code it takes E0h and F0h for
// the markers of extended keys). So nothing is left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/filter_image.h"
#include "core/host_files.h"
#include "core/table_file.h"
#include "core/version.h"
#include "tests/dos/dosbox.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/transfer/vornship_test_support.h"

namespace vorn::dos {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Table;

const std::string kVornship = VORNSHIP_BINARY;
const std::string kVornedit = VORNEDIT_BINARY;
const std::string kVorntable = VORNTABLE_BINARY;
const std::string kSamples = VORN_SAMPLES_DIR;
const std::string kKeysSource = std::string(VORN_SOURCE_DIR) + "/tests/dos/keys.asm";

// Every byte value upwards, then downwards: two blocks of the programs'
// 256-byte buffer.
Bytes AllBytes() {
  Bytes bytes;
  for (unsigned i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  for (unsigned i = 256; i-- > 0;) bytes.push_back(static_cast<std::uint8_t>(i));
  return bytes;
}

// The inverse as users are told it: the smallest input wins, an output that
// nothing gives becomes 0.
Table Inverted(const Table& table) {
  Table inverse{};
  for (unsigned i = 256; i-- > 0;) inverse[table[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

Table UpperTable() {
  Table table = testing::IdentityTable();
  for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = static_cast<std::uint8_t>(c - 32);
  return table;
}

Table RandomTable() {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> value(0, 255);
  Table table{};
  for (std::uint8_t& entry : table) entry = static_cast<std::uint8_t>(value(random));
  return table;
}

std::string Hex(unsigned value) {
  std::ostringstream text;
  text << std::hex << std::uppercase << (value < 16 ? "x0" : "x") << value;
  return text.str();
}

// output against input, byte by byte, through table.
::testing::AssertionResult TranslatedBy(const Table& table, const Bytes& input,
                                        const std::optional<Bytes>& output) {
  if (!output) return ::testing::AssertionFailure() << "the program wrote no output file";
  if (output->size() != input.size()) {
    return ::testing::AssertionFailure()
           << "the program wrote " << output->size() << " bytes for " << input.size();
  }
  for (std::size_t i = 0; i < input.size(); ++i) {
    if ((*output)[i] != table[input[i]]) {
      return ::testing::AssertionFailure()
             << "byte " << i << " (" << Hex(input[i]) << ") became " << Hex((*output)[i])
             << ", its table entry is " << Hex(table[input[i]]);
    }
  }
  return ::testing::AssertionSuccess();
}

class Dos : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools();
    ASSERT_TRUE(missing.empty()) << missing;
    for (const char* name : {"GERMAN.COM", "GERMDRV.COM", "GERMAN.TBL", "UPPER.TBL"}) {
      const std::string sample = kSamples + "/" + name;
      ASSERT_TRUE(fs::exists(sample))
          << sample << " has not been built: the target samples assembles it with nasm";
      fs::copy_file(sample, dir_ / name);
    }
    dir_.Write("IN.BIN", AllBytes());
  }

  // vornship with arguments in the folder; true when it succeeded.
  ::testing::AssertionResult Ship(const std::vector<std::string>& arguments) {
    const testing::RunResult run = testing::RunProgram(kVornship, arguments, dir_.path());
    if (run.exitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "vornship ended with " << run.exitCode << ":\n"
                                         << run.output << run.errors;
  }

  // A file of the folder by its DOS name: vornship writes its names in
  // small letters, DOSBox in capitals.
  std::string Host(const std::string& name) { return ResolveExistingName(dir_ / name); }

  // What vornship reads back from com: it writes the table file, which the
  // core's reader takes in, beside the description and name of the image.
  std::optional<ImageContents> ReadBack(const std::string& com) {
    const std::string tableFile = com.substr(0, com.find('.')) + ".back.tbl";
    const ::testing::AssertionResult shipped = Ship({com, tableFile});
    if (!shipped) {
      ADD_FAILURE() << shipped.message();
      return std::nullopt;
    }
    FilterImage image;
    ImageContents contents;
    if (ReadFilterImage(Host(com), image, contents) != ImageReadResult::ImageLoaded) {
      return std::nullopt;
    }
    const TableFileRead read =
        ReadTableFile(Host(tableFile), image.descriptionLength,
                      [](TableFileProblem, std::string_view) { return ProblemAnswer::Stop; });
    if (!read.contents) return std::nullopt;
    contents.table = read.contents->table;
    return contents;
  }

  std::optional<Bytes> Output(const std::string& name) {
    std::ifstream in(Host(name + ".OUT"), std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  ::testing::AssertionResult RunInDos(const std::vector<std::string>& lines) {
    const DosBoxRun run = RunDosBox(dir_.path(), lines);
    if (run.ended) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "DOSBox did not end:\n" << run.log;
  }

  testing::TempDir dir_;
};

// A filter made in each way, run on every byte value.
// A sample's source, as the examples hold it, assembles wherever nasm is
// started and without -I into the program the build made: its table and
// version are found beside it.
TEST_F(Dos, SampleSourcesAssembleFromAnyFolder) {
  const std::string sources = kSamples + "/";
  for (const auto& [source, program] :
       {std::pair{"filter.asm", "GERMAN.COM"}, std::pair{"driver.asm", "GERMDRV.COM"}}) {
    SCOPED_TRACE(source);
    const std::string output = dir_ / (std::string(program) + ".NEW");
    ASSERT_EQ(Assemble(sources + source, output), "");
    EXPECT_EQ(testing::ReadFile(output), testing::ReadFile(kSamples + "/" + program));
  }
}

TEST_F(Dos, FiltersTranslateAsTheirTablesSay) {
  dir_.Write("RANDOM.TBL", testing::ExpectedTableFile(RandomTable(), "Seeded random table"));
  const Table german = [&] {
    const TableFileRead read =
        ReadTableFile(dir_ / "GERMAN.TBL", 40, [](auto, auto) { return ProblemAnswer::Stop; });
    return read.contents ? read.contents->table : Table{};
  }();
  struct Case {
    const char* what;
    std::vector<std::string> ship;  // vornship's arguments; none for the shipped filter
    const char* program;            // DOS name without .COM
    std::string internalName;
    Table table;  // what the program must carry
  };
  const Table random = RandomTable();
  const std::vector<Case> kCases = {
      {"the shipped filter", {}, "GERMAN", "GERMAN  ", german},
      {"from UPPER.TBL",
       {"GERMAN.COM", "UPPER.TBL", "UPPER.COM"},
       "UPPER",
       "upper   ",
       UpperTable()},
      {"from UPPER.TBL, inverted",
       {"GERMAN.COM", "UPPER.TBL", "UPPERI.COM", "/i"},
       "UPPERI",
       "upperi  ",
       Inverted(UpperTable())},
      {"from GERMAN.TBL",
       {"GERMAN.COM", "GERMAN.TBL", "GERMTBL.COM"},
       "GERMTBL",
       "germtbl ",
       german},
      {"from GERMAN.TBL, inverted",
       {"GERMAN.COM", "GERMAN.TBL", "GERMTBLI.COM", "/i"},
       "GERMTBLI",
       "germtbli",
       Inverted(german)},
      {"from a random table",
       {"GERMAN.COM", "RANDOM.TBL", "RANDOM.COM"},
       "RANDOM",
       "random  ",
       random},
      {"from a random table, inverted",
       {"UPPER.COM", "RANDOM.TBL", "RANDOMI.COM", "/i"},
       "RANDOMI",
       "randomi ",
       Inverted(random)},
      {"from another COM's table",
       {"UPPER.COM", "RANDOM.COM", "FROMCOM.COM"},
       "FROMCOM",
       "fromcom ",
       random},
      {"from another COM's table, inverted",
       {"GERMAN.COM", "RANDOM.COM", "FROMCOMI.COM", "-I"},
       "FROMCOMI",
       "fromcomi",
       Inverted(random)},
      {"COM to COM under a new name", {"RANDOM.COM", "RENAMED.COM"}, "RENAMED", "renamed ", random},
      {"COM to COM under a new name, inverted",
       {"RANDOM.COM", "RENAMEDI.COM", "/i"},
       "RENAMEDI",
       "renamedi",
       Inverted(random)},
  };
  std::vector<std::string> lines;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.ship.empty()) {
      ASSERT_TRUE(Ship(c.ship));
    }
    lines.push_back(std::string(c.program) + ".COM < IN.BIN > " + c.program + ".OUT");
  }
  ASSERT_TRUE(RunInDos(lines));

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<ImageContents> back = ReadBack(std::string(c.program) + ".COM");
    ASSERT_TRUE(back.has_value()) << "vornship cannot read " << c.program << ".COM back";
    EXPECT_EQ(back->internalName, c.internalName);
    EXPECT_TRUE(back->table == c.table) << "the table is not the one it was made from";
    EXPECT_TRUE(TranslatedBy(back->table, AllBytes(), Output(c.program)));
  }
}

// vorntable apply gives, byte for byte, what the filter gives in DOS: the
// sample, and a filter made from a map of two code pages, on random bytes
// and on a text.
TEST_F(Dos, VorntableApplyGivesWhatTheFilterGives) {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes noise(5000);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(byte(random));
  dir_.Write("NOISE.BIN", noise);
  dir_.Write("TEXT.TXT", std::string("Gr\x81\xE1"
                                     "e aus K\x94ln, \x9B 5 \xAB\r\n"
                                     "Stra\xE1"
                                     "e \x8E\x99\x9A \x82t\x82\r\n"));
  const testing::RunResult map =
      testing::RunProgram(kVorntable, {"map", "437", "850", "-o", "MAP.TBL"}, dir_.path());
  ASSERT_EQ(map.exitCode, 0) << map.errors;
  ASSERT_TRUE(Ship({"GERMAN.COM", "MAP.TBL", "MAPPED.COM"}));
  struct Case {
    const char* program;
    const char* input;
    const char* output;
  };
  constexpr Case kCases[] = {{"GERMAN", "NOISE.BIN", "GN"},
                             {"GERMAN", "TEXT.TXT", "GT"},
                             {"MAPPED", "NOISE.BIN", "MN"},
                             {"MAPPED", "TEXT.TXT", "MT"}};
  std::vector<std::string> lines;
  for (const Case& c : kCases) {
    lines.push_back(std::string(c.program) + ".COM < " + c.input + " > " + c.output + ".OUT");
  }
  ASSERT_TRUE(RunInDos(lines));
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + " on " + c.input);
    const testing::RunResult applied = testing::RunProgram(
        kVorntable, {"apply", Host(std::string(c.program) + ".COM"), c.input}, dir_.path());
    EXPECT_EQ(applied.exitCode, 0) << applied.errors;
    const std::optional<Bytes> inDos = Output(c.output);
    ASSERT_TRUE(inDos.has_value());
    EXPECT_EQ(inDos->size(), testing::ReadFile(dir_ / c.input).size());
    EXPECT_TRUE(applied.output == std::string(inDos->begin(), inDos->end()));
  }
}

// A filter changed in vornedit: entries typed in the character and the hex
// row, saved with F6 under a new name; in DOS it translates with them.
TEST_F(Dos, FilterSavedByVorneditTranslatesWithTheChangedEntries) {
  ASSERT_TRUE(e2e::TmuxAvailable())
      << "tmux not found (Debian package tmux; make deps installs it)";
  e2e::TmuxSession tmux;
  e2e::TmuxSession::Options options;
  options.workingDirectory = dir_.path();
  const std::string status = dir_ / "vornedit-status";
  ASSERT_TRUE(tmux.Start("'" + kVornedit + "' GERMAN.COM; echo $? > '" + status + "'", options));
  ASSERT_TRUE(tmux.WaitForRow(22, "F9  check invert")) << tmux.ScreenText();

  // Entries 0 and 1 in the character row; Down to the hex row lands on
  // entry 2's low digit, then entry 3's two digits.
  tmux.SendText("QR");
  tmux.SendKeys({"Down"});
  tmux.SendText("Fe1");
  ASSERT_TRUE(tmux.WaitForRow(9, "║       81  82  15 225   4 ")) << tmux.ScreenText();

  tmux.SendKeys({"F6"});
  ASSERT_TRUE(tmux.WaitForRow(15, "│ Enter short description: German umlauts and accents to ASCII"))
      << tmux.ScreenText();
  tmux.SendKeys({"C-End"});
  tmux.SendText("Edited in vornedit");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForRow(15, "│ Enter name of com file: GERMAN")) << tmux.ScreenText();
  tmux.SendKeys({"C-End"});
  tmux.SendText("EDITED");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForRow(1, "  Internal name: EDITED    (filter)")) << tmux.ScreenText();
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitUntil([&](const std::vector<std::string>&) {
    return testing::ReadFile(status) != "<missing>" && !testing::ReadFile(status).empty();
  })) << tmux.ScreenText();
  EXPECT_EQ(testing::ReadFile(status), "0\n");

  ASSERT_TRUE(RunInDos({"EDITED.COM < IN.BIN > EDITED.OUT"}));
  const std::optional<ImageContents> back = ReadBack("EDITED.COM");
  ASSERT_TRUE(back.has_value()) << "vornship cannot read EDITED.COM back";
  const std::optional<ImageContents> original = ReadBack("GERMAN.COM");
  ASSERT_TRUE(original.has_value());
  Table expected = original->table;
  expected[0] = 'Q';
  expected[1] = 'R';
  expected[2] = 0x0F;
  expected[3] = 0xE1;
  EXPECT_TRUE(back->table == expected) << "the saved table is not the edited one";
  EXPECT_EQ(back->description, "Edited in vornedit" + std::string(22, ' '));
  EXPECT_EQ(back->internalName, "EDITED  ");
  EXPECT_TRUE(TranslatedBy(back->table, AllBytes(), Output("EDITED")));
}

// A resident driver stays in memory after it ends: keys typed afterwards
// (KEYS.COM puts each byte of its input into the keyboard buffer and reads
// it back) come back translated by the driver's table. Each driver gets a
// DOSBox of its own, as none can be taken out again; in each, KEYS.COM runs
// first without a driver and must give its input back unchanged.
TEST_F(Dos, ResidentDriversTranslateTheKeysReadAfterThem) {
  const std::string assembled = Assemble(kKeysSource, dir_ / "KEYS.COM");
  ASSERT_TRUE(assembled.empty()) << assembled;
  ASSERT_TRUE(Ship({"GERMDRV.COM", "UPPER.TBL", "UPPERDRV.COM"}));
  for (const char* driver : {"GERMDRV", "UPPERDRV"}) {
    SCOPED_TRACE(driver);
    const std::string name = driver;
    ASSERT_TRUE(RunInDos({"KEYS.COM < IN.BIN > PLAIN.OUT", name + ".COM > LOADED.OUT",
                          "KEYS.COM < IN.BIN > " + name + ".OUT"}));
    EXPECT_TRUE(TranslatedBy(testing::IdentityTable(), AllBytes(), Output("PLAIN")))
        << "without a driver";
    EXPECT_EQ(testing::ReadFile(Host("LOADED.OUT")),
              "Vorn resident driver " VORN_VERSION " installed.\r\n");
    const std::optional<ImageContents> back = ReadBack(name + ".COM");
    ASSERT_TRUE(back.has_value()) << "vornship cannot read " << name << ".COM back";
    EXPECT_TRUE(TranslatedBy(back->table, AllBytes(), Output(name)));
  }
  const std::optional<ImageContents> upper = ReadBack("UPPERDRV.COM");
  ASSERT_TRUE(upper.has_value());
  EXPECT_TRUE(upper->table == UpperTable());
}

}  // namespace
}  // namespace vorn::dos
