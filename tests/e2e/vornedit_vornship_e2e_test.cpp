// SPDX-License-Identifier: MIT
// The two programs through their files: vornedit in a real terminal (tmux)
// saves a table file and a COM image that vornship reads, and vornship
// writes a COM image and a table file that vornedit loads and shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace vorn::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kVornedit = std::string(VORN_BINARY_DIR) + "/configurator/vornedit";
const std::string kVornship = std::string(VORN_BINARY_DIR) + "/transfer/vornship";

const std::string kSample = std::string(VORN_BINARY_DIR) + "/samples/GERMAN.COM";

// Where the bundled filter keeps its fields, from the header that the byte
// at offset 3 points to.
struct Layout {
  std::size_t description = 0, descriptionLength = 0, name = 0, table = 0;
};
Layout LayoutOf(const std::string& image) {
  const auto byte = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(image.at(at)));
  };
  const std::size_t h = byte(3);
  return Layout{byte(h + 6), byte(h + 7), byte(h + 8) + 256 * byte(h + 9),
                byte(h + 10) + 256 * byte(h + 11)};
}

std::string Hex(std::size_t value) {
  const char* digits = "0123456789ABCDEF";
  return {digits[value / 16], digits[value % 16]};
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The decimal To row (screen row 9) begins with entries 0 and 1 like this.
std::string DecimalStart(int entry0, int entry1) {
  const auto field = [](int v) {
    const std::string n = std::to_string(v);
    return std::string(3 - n.size(), ' ') + n;
  };
  return "║" + std::string(6, ' ') + field(entry0) + " " + field(entry1) + " ";
}

class EditAndShip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed (Debian package tmux): end-to-end tests skipped";
    ASSERT_TRUE(fs::exists(kVornedit)) << kVornedit << " has not been built";
    ASSERT_TRUE(fs::exists(kVornship)) << kVornship << " has not been built";
    // Small letters only: vornship folds the names it is given.
    dir_ = fs::temp_directory_path() /
           ("vorn-ship-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    sample_ = ReadWhole(kSample);
    ASSERT_FALSE(sample_.empty()) << kSample << " is missing";
    layout_ = LayoutOf(sample_);
    ASSERT_EQ(sample_.compare(byte3Header(), 6, "VORN10"), 0) << "the sample is a filter";
    WriteWhole(dir_ / "GERMAN.COM", sample_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  void Start(const std::string& arguments) {
    TmuxSession::Options options;
    options.workingDirectory = dir_.string();
    const std::string statusFile = (dir_ / "exit-status").string();
    ASSERT_TRUE(tmux_.Start("'" + kVornedit + "' " + arguments + "; echo $? > '" + statusFile + "'",
                            options));
    ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  }

  // Waits for the end of vornedit; its exit code.
  int EndCode() {
    const fs::path statusFile = dir_ / "exit-status";
    const bool ended = tmux_.WaitUntil([&](const std::vector<std::string>&) {
      return fs::exists(statusFile) && fs::file_size(statusFile) > 0;
    });
    if (!ended) return -1;
    std::ifstream status(statusFile);
    int code = -1;
    status >> code;
    return code;
  }

  CommandResult Ship(const std::vector<std::string>& names) {
    std::vector<std::string> args = {kVornship};
    for (const std::string& name : names) args.push_back((dir_ / name).string());
    return RunCommand(args);
  }

  // An answer typed into a wide field in place of its default.
  void Answer(const std::string& text) {
    tmux_.SendKeys({"C-End"});
    tmux_.SendText(text);
    tmux_.SendKeys({"Enter"});
  }

  bool RowHas(int row, const std::string& text) {
    return tmux_.Row(row).find(text) != std::string::npos;
  }

  std::size_t byte3Header() const { return static_cast<unsigned char>(sample_.at(3)); }
  int SampleEntry(std::size_t i) const {
    return static_cast<unsigned char>(sample_.at(layout_.table + i));
  }
  std::string SampleDescription() const {
    return sample_.substr(layout_.description, layout_.descriptionLength);
  }

  static inline int serial_ = 0;
  std::string sample_;
  Layout layout_;
  fs::path dir_;
  TmuxSession tmux_;
};

// Load, edit, F8 to a new table file, F2, F7 it back, F6 to a new COM file,
// F3; then vornship reads both files vornedit wrote.
TEST_F(EditAndShip, VorneditWritesWhatVornshipReads) {
  const std::string description = SampleDescription();
  const std::string descriptionPrompt = "│ Enter short description: " + TrimRight(description);
  const int entry1 = SampleEntry(1);
  Start("GERMAN");
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(SampleEntry(0), entry1))) << tmux_.ScreenText();
  tmux_.SendText("Z");  // entry 0 becomes x5A
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(90, entry1))) << tmux_.ScreenText();

  tmux_.SendKeys({"F8"});
  ASSERT_TRUE(tmux_.WaitForRow(15, descriptionPrompt)) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter name of table file: GERMAN ")) << tmux_.ScreenText();
  Answer("SAVED");
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: SAVED     (filter)")) << tmux_.ScreenText();
  ASSERT_TRUE(fs::exists(dir_ / "SAVED.TBL"));

  tmux_.SendKeys({"F2"});  // nothing unsaved: no question
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: IDENT  (filter)")) << tmux_.ScreenText();
  EXPECT_TRUE(RowHas(1, "Identity mapping"));
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(0, 1))) << tmux_.ScreenText();

  tmux_.SendKeys({"F7"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter name of table file:")) << tmux_.ScreenText();
  tmux_.SendText("SAVED");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: SAVED  (filter)")) << tmux_.ScreenText();
  EXPECT_TRUE(RowHas(1, TrimRight(description)));
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(90, entry1))) << tmux_.ScreenText();

  tmux_.SendKeys({"F6"});
  ASSERT_TRUE(tmux_.WaitForRow(15, descriptionPrompt)) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter name of com file: SAVED ")) << tmux_.ScreenText();
  Answer("NEWGER");
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: NEWGER    (filter)")) << tmux_.ScreenText();

  tmux_.SendKeys({"F3"});  // everything saved: no question
  EXPECT_EQ(EndCode(), 0) << tmux_.ScreenText();

  // The COM image: the size and every byte of the source but the three fields.
  std::string expected = sample_;
  expected[layout_.table + 0] = 0x5A;
  expected.replace(layout_.name, 8, "NEWGER  ");
  EXPECT_EQ(ReadWhole(dir_ / "NEWGER.COM"), expected);
  const std::string table = ReadWhole(dir_ / "SAVED.TBL");
  const std::string descriptionLine = "\r\nD " + description + "   ; description (max length: " +
                                      std::to_string(description.size()) + ")\r\n";
  EXPECT_NE(table.find(descriptionLine), std::string::npos) << table;
  for (std::size_t i = 0; i < 256; ++i) {
    const std::string row = "\r\nT  x" + Hex(i) + " x" +
                            Hex(i == 0 ? 0x5A : static_cast<std::size_t>(SampleEntry(i))) + "\r\n";
    EXPECT_NE(table.find(row), std::string::npos) << "entry " << i;
  }

  // vornship builds the same filter from the table file vornedit wrote...
  const CommandResult fromTable = Ship({"german.com", "saved.tbl", "shipped.com"});
  ASSERT_EQ(fromTable.status, 0) << fromTable.output;
  std::string shipped = expected;
  shipped.replace(layout_.name, 8, "shipped ");
  EXPECT_EQ(ReadWhole(dir_ / "shipped.com"), shipped);

  // ...and writes the same table file from the COM image vornedit wrote.
  const CommandResult toTable = Ship({"newger.com", "out.tbl"});
  ASSERT_EQ(toTable.status, 0) << toTable.output;
  EXPECT_EQ(ReadWhole(dir_ / "out.tbl"), table);
}

// vornship writes a COM image and a table file; vornedit loads the image,
// reports on it, clears it and loads the table file back.
TEST_F(EditAndShip, VornshipWritesWhatVorneditShows) {
  WriteWhole(dir_ / "upper.tbl", "V VORN10\r\nD Upper a\r\nT x61 x41 ; a to A\r\n");
  const CommandResult made = Ship({"german.com", "upper.tbl", "made.com"});
  ASSERT_EQ(made.status, 0) << made.output;
  const CommandResult back = Ship({"made.com", "made.tbl"});
  ASSERT_EQ(back.status, 0) << back.output;

  Start("made.com");
  EXPECT_TRUE(RowHas(1, "  Internal name: made      (filter)")) << tmux_.Row(1);
  EXPECT_TRUE(RowHas(1, "Upper a")) << tmux_.Row(1);

  // The table file's table starts from the identity: a and A both give A,
  // and nothing gives a.
  const auto expectReport = [this] {
    ASSERT_TRUE(tmux_.WaitForRow(19, "Hit space bar...")) << tmux_.ScreenText();
    EXPECT_EQ(tmux_.Row(12), " │ Multi image: x41: x41 x61" + std::string(50, ' ') + "│");
    EXPECT_EQ(tmux_.Row(13), " │" + std::string(76, ' ') + "│");
    EXPECT_EQ(tmux_.Row(14), " │ No images:  x61" + std::string(60, ' ') + "│");
    EXPECT_EQ(tmux_.Row(15), " │" + std::string(76, ' ') + "│") << "no invertible row";
    tmux_.SendText(" ");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::vector<std::string>& rows) {
      return rows[11].empty();
    })) << tmux_.ScreenText();
  };
  tmux_.SendKeys({"F9"});
  expectReport();

  tmux_.SendKeys({"F1"});
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: NULL  (filter)")) << tmux_.ScreenText();
  EXPECT_TRUE(RowHas(1, "Maps all to 0"));
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(0, 0))) << tmux_.ScreenText();

  tmux_.SendKeys({"F7"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter name of table file:  ")) << tmux_.ScreenText();
  tmux_.SendText("made");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: made  (filter)")) << tmux_.ScreenText();
  EXPECT_TRUE(RowHas(1, "Upper a"));
  tmux_.SendKeys({"F9"});
  expectReport();

  tmux_.SendKeys({"F3"});
  EXPECT_EQ(EndCode(), 0) << tmux_.ScreenText();
}

// vornship writes the COM file that vornedit has loaded: F6 over it says so
// before it asks to overwrite, and the save goes on as ever.
TEST_F(EditAndShip, F6SaysWhenVornshipWroteTheLoadedFile) {
  Start("german.com");
  tmux_.SendText("A");
  ASSERT_TRUE(tmux_.WaitForRow(8, "x41 x01")) << tmux_.ScreenText();
  WriteWhole(dir_ / "upper.tbl", "V VORN10\r\nD Upper a\r\nT x61 x41 ; a to A\r\n");
  const CommandResult shipped = Ship({"german.com", "upper.tbl", "german.com"});
  ASSERT_EQ(shipped.status, 0) << shipped.output;

  tmux_.SendKeys({"F6"});
  ASSERT_TRUE(tmux_.WaitForText("Enter short description:")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("Enter name of com file: german.com")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  const std::string message = "german.com was changed by another program since it was loaded";
  ASSERT_TRUE(tmux_.WaitForRow(12, "│ " + message + " │")) << tmux_.ScreenText();
  std::string frame;
  for (std::size_t i = 0; i < message.size() + 2; ++i) frame += "─";
  EXPECT_EQ(tmux_.Row(11), "┌" + frame + "┐");
  tmux_.SendText(" ");
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ File german.com already exists. Continue? (y/n) N │"))
      << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.Row(12).empty()) << tmux_.ScreenText();
  tmux_.SendText("y");
  ASSERT_TRUE(tmux_.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[14].empty();
  })) << tmux_.ScreenText();
  const std::string saved = ReadWhole(dir_ / "GERMAN.COM");  // found whatever its case
  ASSERT_GT(saved.size(), layout_.table);
  EXPECT_EQ(saved[layout_.table], 'A') << "vornedit's table, written over vornship's";
  EXPECT_EQ(saved.substr(layout_.description, layout_.descriptionLength), SampleDescription());

  // Written by vornedit itself, the file is as it was seen: no message.
  tmux_.SendText("B");
  tmux_.SendKeys({"F6"});
  ASSERT_TRUE(tmux_.WaitForText("Enter short description:")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("Enter name of com file:")) << tmux_.ScreenText();
  Answer("german.com");
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ File german.com already exists. Continue? (y/n) N │"))
      << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.Row(12).empty()) << tmux_.ScreenText();
  tmux_.SendText("n");
  ASSERT_TRUE(tmux_.WaitForText("Save COM operation cancelled")) << tmux_.ScreenText();
  tmux_.SendText(" ");
  tmux_.SendKeys({"F3"});
  ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
  tmux_.SendText("n");
  EXPECT_EQ(EndCode(), 0) << tmux_.ScreenText();
}

}  // namespace
}  // namespace vorn::e2e
