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

#include "tmux_session.h"

namespace vorn::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kVornedit = std::string(VORN_BINARY_DIR) + "/configurator/vornedit";
const std::string kVornship = std::string(VORN_BINARY_DIR) + "/transfer/vornship";

// The layout of the filter the tests start from.
constexpr std::size_t kHeader = 8, kDescription = 20, kDescriptionLength = 30, kName = 52,
                      kTable = 64;

// A filter named GERMAN mapping [ \ ] to the German capitals, its
// description "German characters" filled up to 30 characters.
std::string GermanImage() {
  std::string bytes(kTable + 256 + 40, '\x90');
  bytes[0] = '\xEB';
  bytes[1] = '\x50';
  bytes[3] = static_cast<char>(kHeader);
  bytes.replace(kHeader, 6, "VORN10");
  bytes[kHeader + 6] = static_cast<char>(kDescription);
  bytes[kHeader + 7] = static_cast<char>(kDescriptionLength);
  bytes[kHeader + 8] = static_cast<char>(kName);
  bytes[kHeader + 9] = 0;
  bytes[kHeader + 10] = static_cast<char>(kTable);
  bytes[kHeader + 11] = 0;
  bytes.replace(kDescription, kDescriptionLength, "German characters             ");
  bytes.replace(kName, 8, "GERMAN  ");
  for (int i = 0; i < 256; ++i) bytes[kTable + static_cast<std::size_t>(i)] = static_cast<char>(i);
  bytes[kTable + 0x5B] = '\x8E';
  bytes[kTable + 0x5C] = '\x99';
  bytes[kTable + 0x5D] = '\x9A';
  return bytes;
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
    WriteWhole(dir_ / "GERMAN.COM", GermanImage());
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

  static inline int serial_ = 0;
  fs::path dir_;
  TmuxSession tmux_;
};

// Load, edit, F8 to a new table file, F2, F7 it back, F6 to a new COM file,
// F3; then vornship reads both files vornedit wrote.
TEST_F(EditAndShip, VorneditWritesWhatVornshipReads) {
  Start("GERMAN");
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(0, 1))) << tmux_.ScreenText();
  tmux_.SendText("Z");  // entry 0 becomes x5A
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(90, 1))) << tmux_.ScreenText();

  tmux_.SendKeys({"F8"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter short description: German characters"))
      << tmux_.ScreenText();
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
  EXPECT_TRUE(RowHas(1, "German characters"));
  ASSERT_TRUE(tmux_.WaitForRow(9, DecimalStart(90, 1))) << tmux_.ScreenText();

  tmux_.SendKeys({"F6"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter short description: German characters"))
      << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter name of com file: SAVED ")) << tmux_.ScreenText();
  Answer("NEWGER");
  ASSERT_TRUE(tmux_.WaitForRow(1, "  Internal name: NEWGER    (filter)")) << tmux_.ScreenText();

  tmux_.SendKeys({"F3"});  // everything saved: no question
  EXPECT_EQ(EndCode(), 0) << tmux_.ScreenText();

  // The COM image: the size and every byte of the source but the three fields.
  std::string expected = GermanImage();
  expected[kTable + 0] = 0x5A;
  expected.replace(kName, 8, "NEWGER  ");
  EXPECT_EQ(ReadWhole(dir_ / "NEWGER.COM"), expected);
  const std::string table = ReadWhole(dir_ / "SAVED.TBL");
  const std::string descriptionLine =
      "\r\nD German characters" + std::string(13, ' ') + "   ; description (max length: 30)\r\n";
  EXPECT_NE(table.find(descriptionLine), std::string::npos) << table;
  EXPECT_NE(table.find("\r\nT  x00 x5A\r\nT  x01 x01\r\n"), std::string::npos);
  EXPECT_NE(table.find("\r\nT  x5B x8E\r\n"), std::string::npos);

  // vornship builds the same filter from the table file vornedit wrote...
  const CommandResult fromTable = Ship({"german.com", "saved.tbl", "shipped.com"});
  ASSERT_EQ(fromTable.status, 0) << fromTable.output;
  std::string shipped = expected;
  shipped.replace(kName, 8, "shipped ");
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

}  // namespace
}  // namespace vorn::e2e
