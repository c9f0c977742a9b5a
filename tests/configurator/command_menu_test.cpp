// SPDX-License-Identifier: MIT
// The menu of F4 and its commands in whole runs on the scripted console:
// the keys typed, then where the cursor and the page are and what message
// was shown; undo and redo after random edits and commands; the overview
// and the list of keys on the screen.
#include "configurator/command_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "configurator/file_commands.h"
#include "configurator/messages.h"
#include "configurator/shell.h"
#include "configurator/table_commands.h"
#include "configurator/table_screen.h"
#include "console/keys.h"
#include "core/code_page.h"
#include "core/table_file.h"
#include "dialog_transcript.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::Click;
using testing::ImageSpec;
using testing::K;
using testing::Key;
using testing::SnapshotConsole;
using testing::T;
using testing::X;

const Key kEnter = K(keys::kEnter);
const Key kEsc = K(keys::kEsc);
const Key kDismiss = K(' ');  // a key for a message box

// The menu and one of its commands.
std::vector<Key> Menu(char command) {
  return {X(keys::kF4), K(static_cast<std::uint8_t>(command))};
}
// The menu, a command that asks, and the answer typed: a field of six cells
// ends by itself once five are typed.
std::vector<Key> Asked(char command, const std::string& answer) {
  std::vector<Key> keys = Menu(command) + T(answer);
  if (answer.size() < 5) keys.push_back(kEnter);
  return keys;
}
using Keys = std::vector<Key>;

// The entry 0x61 maps to 0x41 in the image loaded; every other to itself.
ImageSpec SmallToCapital() {
  ImageSpec spec;
  spec.table[0x61] = 0x41;
  return spec;
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    testing::WriteFile("FIRST.COM", testing::BuildImage(SmallToCapital()));
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  // A run that loads FIRST.COM, takes keys, and quits without saving.
  EditorExitCode Run(SnapshotConsole& console, const std::vector<Key>& keys) {
    testing::Script(console, keys + Keys{X(keys::kF3), K('n')});
    return RunConfigurator(state_, console, {"FIRST"});
  }

  static std::vector<std::string> Messages(const SnapshotConsole& console) {
    std::vector<std::string> messages;
    for (const std::string& entry : testing::Transcript(console.shots)) {
      if (entry.rfind("message: ", 0) == 0) messages.push_back(entry.substr(9));
    }
    return messages;
  }

  testing::TempDir dir_;
  std::filesystem::path old_;
  ConfiguratorState state_;
};

TEST_F(Commands, EachCommandMovesTheCursorOrSaysWhy) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int cursorPos;
    int cursorRow;
    int firstPos;
    std::vector<std::string> messages;
  };
  const Key down = X(keys::kDown), right = X(keys::kRight), end = X(keys::kEnd);
  const std::vector<Case> cases = {
      {"G 5 is entry 5", Asked('G', "5"), 23, 1, 1, {}},
      {"g works as G", Asked('g', "5"), 23, 1, 1, {}},
      {"G x41 shows it last on the page", Asked('G', "x41"), 263, 1, 193, {}},
      {"G X41", Asked('G', "X41"), 263, 1, 193, {}},
      {"G 0x41", Asked('G', "0x41"), 263, 1, 193, {}},
      {"G 0XfF", Asked('G', "0XfF"), 1023, 1, 953, {}},
      {"G a character", Asked('G', "A"), 263, 1, 193, {}},
      {"G x alone is the letter x", Asked('G', "x"), 483, 1, 413, {}},
      {"G on the page leaves the page", Keys{right, right} + Asked('G', "10"), 43, 1, 1, {}},
      {"G back moves the page to it", Keys{end} + Asked('G', "200"), 803, 1, 801, {}},
      {"G in the hex row", Keys{down} + Asked('G', "x10"), 66, 2, 1, {}},
      {"G in the decimal row", Keys{down, down} + Asked('G', "17"), 69, 3, 1, {}},
      {"G 256 is refused",
       Keys{right} + Asked('G', "256") + Keys{kDismiss},
       7,
       1,
       1,
       {"No entry 256"}},
      {"G text is refused", Asked('G', "0x") + Keys{kDismiss}, 3, 1, 1, {"No entry 0x"}},
      {"G five digits end the field",
       Asked('G', "12345") + Keys{kDismiss},
       3,
       1,
       1,
       {"No entry 12345"}},
      {"G Esc cancels", Menu('G') + Keys{kEsc}, 3, 1, 1, {}},
      {"G empty cancels", Menu('G') + Keys{kEnter}, 3, 1, 1, {}},
      {"F finds the first after the cursor", Asked('F', "x41"), 263, 1, 193, {}},
      {"F a character of the To row", Asked('F', "A"), 263, 1, 193, {}},
      {"N finds the next", Asked('F', "65") + Menu('N'), 391, 1, 321, {}},
      {"N wraps round to the start", Asked('F', "65") + Menu('N') + Menu('n'), 263, 1, 261, {}},
      {"F ends with the cursor's own entry",
       Asked('G', "x61") + Asked('F', "x41"),
       263,
       1,
       261,
       {}},
      {"F of a value no entry has",
       Keys{right} + Asked('F', "x61") + Keys{kDismiss},
       7,
       1,
       1,
       {"No entry maps to x61"}},
      {"F of no value", Asked('F', "300") + Keys{kDismiss}, 3, 1, 1, {"No entry maps to 300"}},
      {"N before any find", Menu('N') + Keys{kDismiss}, 3, 1, 1, {"Nothing to find yet"}},
      {"N after a find found nothing",
       Asked('F', "x61") + Keys{kDismiss} + Menu('N') + Keys{kDismiss},
       3,
       1,
       1,
       {"No entry maps to x61", "No entry maps to x61"}},
      {"U with nothing done", Menu('U') + Keys{kDismiss}, 3, 1, 1, {"Nothing to undo"}},
      {"R with nothing undone", Menu('R') + Keys{kDismiss}, 3, 1, 1, {"Nothing to redo"}},
      {"U of an edit takes the cursor back to it",
       Keys{right, K('z'), end} + Menu('u'),
       7,
       1,
       5,
       {}},
      {"R of an edit takes the cursor to it",
       Keys{down, K('4'), end} + Menu('U') + Keys{end} + Menu('R'),
       3,
       2,
       1,
       {}},
      {"F5 starts a new history",
       Keys{right, K('z'), X(keys::kF5), K('n'), kEnter} + Menu('U') + Keys{kDismiss},
       3,
       1,
       1,
       {"Nothing to undo"}},
      {"U of a whole-table step leaves the cursor",
       Keys{X(keys::kF10), end} + Menu('U'),
       1023,
       1,
       953,
       {}},
      {"the menu's Esc", {X(keys::kF4), kEsc}, 3, 1, 1, {}},
      {"the menu's F3", {X(keys::kF4), X(keys::kF3)}, 3, 1, 1, {}},
      {"the menu's F4", {X(keys::kF4), X(keys::kF4)}, 3, 1, 1, {}},
      {"the menu's Ctrl-C", {X(keys::kF4), K(keys::kCtrlC)}, 3, 1, 1, {}},
      {"a click on F4 more", {Click(21, 23), kEsc}, 3, 1, 1, {}},
      {"O and Esc leave the cursor",
       Keys{right} + Menu('O') + Keys{X(keys::kRight), kEsc},
       7,
       1,
       1,
       {}},
      {"O and Enter take it to the chart's entry",
       Menu('o') + Keys(6, X(keys::kDown)) + Keys{X(keys::kRight), kEnter},
       391,
       1,
       321,
       {}},
      {"O ends at 255",
       Menu('O') + Keys{X(keys::kEnd), X(keys::kRight), X(keys::kDown), kEnter},
       1023,
       1,
       953,
       {}},
      {"O stops at 0", Menu('O') + Keys{X(keys::kLeft), X(keys::kUp), kEnter}, 3, 1, 1, {}},
      {"O in the hex row", Keys{down} + Menu('O') + Keys{X(keys::kPgDn), kEnter}, 962, 2, 893, {}},
      {"O takes a click on an entry", Menu('O') + Keys{Click(13, 8), kEnter}, 263, 1, 193, {}},
      {"? and any key", Keys{right} + Menu('?') + Keys{K('q')}, 7, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = ConfiguratorState();
    SnapshotConsole console;
    EXPECT_EQ(Run(console, c.keys), EditorExitCode::Quit);
    EXPECT_EQ(state_.view.cursorPos, c.cursorPos);
    EXPECT_EQ(state_.view.cursorRow, c.cursorRow);
    EXPECT_EQ(state_.view.firstPos, c.firstPos);
    EXPECT_EQ(Messages(console), c.messages);
    // The n is for the question at the quit, which comes only after a change.
    EXPECT_EQ(console.KeystrokesLeft(), state_.document.tableChanged ? 0u : 1u);
  }
}

// A save makes its point the saved one: an undo past it leaves a change
// the file does not hold, and the quit asks; a redo back to it does not.
TEST_F(Commands, UndoPastASaveLeavesAChange) {
  struct Case {
    const char* name;
    Keys afterSave;
    bool changed;
  };
  const Keys save = Keys{X(keys::kF8), kEnter} + T("SAVED") + Keys{kEnter};
  const std::vector<Case> cases = {
      {"the save itself", {}, false},
      {"undone past it", Menu('U'), true},
      {"and redone back to it", Menu('U') + Menu('R'), false},
      {"an edit after it, undone", Keys{K('y')} + Menu('U'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = ConfiguratorState();
    std::filesystem::remove("SAVED.TBL");
    SnapshotConsole console;
    Run(console, Keys{K('z')} + save + c.afterSave);
    EXPECT_EQ(state_.document.tableChanged, c.changed);
    EXPECT_TRUE(std::filesystem::exists("SAVED.TBL"));
    // The quit's question comes only after a change, and the n answers it.
    EXPECT_EQ(console.KeystrokesLeft(), c.changed ? 0u : 1u);
  }
}

// The From row in the source page, everything else in the display page:
// the go-to command's character is the display page's, and names its code
// in the source page.
TEST_F(Commands, TwoCodePages) {
  const std::optional<CodePage> cp850 = LoadCodePage(850);
  ASSERT_TRUE(cp850);
  state_.fromCodePage = *cp850;
  SnapshotConsole console;
  Run(console, Menu('G') + Keys{K(0x9B), kEnter});  // the cent sign of 437, 0xBD in 850
  EXPECT_EQ(state_.view.cursorPos, 4 * 0xBD + 3);
  const Screen& screen = console.screen();
  for (int col = 10; col <= 78; col += 4) {
    SCOPED_TRACE(col);
    EXPECT_TRUE(screen.SourceCell(col, 5));
    EXPECT_FALSE(screen.SourceCell(col, 7));
    EXPECT_FALSE(screen.SourceCell(col, 4));
  }
  EXPECT_FALSE(screen.SourceCell(3, 1));
}

// A console that notes, at each wait for a key, which cells are marked.
class MarkingConsole : public SnapshotConsole {
 public:
  KeyValue NextKey() override {
    std::vector<std::pair<int, int>> cells;
    for (int row = 1; row <= screen().Rows(); ++row) {
      for (int col = 1; col <= screen().Cols(); ++col) {
        if (screen().MarkedCell(col, row)) cells.emplace_back(col, row);
      }
    }
    marked.push_back(std::move(cells));
    return SnapshotConsole::NextKey();
  }
  std::vector<std::vector<std::pair<int, int>>> marked;
};

// The chart: x0 to xF over the columns, x00 to xF0 down the side, the To
// glyph of each entry; entry 0x61, the one changed, stands out: marked, and
// on a console that cannot show marks also with a star in front.
TEST_F(Commands, TheOverviewChart) {
  for (const bool showsMarks : {true, false}) {
    SCOPED_TRACE(showsMarks);
    state_ = ConfiguratorState();
    MarkingConsole console;
    console.SetShowsMarks(showsMarks);
    Run(console, Menu('O') + Keys{X(keys::kRight), kEsc});
    ASSERT_GE(console.shots.size(), 4u);
    const testing::Snapshot& chart = console.shots[2];
    EXPECT_EQ(chart.Row(3).substr(0, 70),
              "       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF ");
    EXPECT_EQ(chart.Row(8).substr(0, 16), "  x40   @   A   ");
    EXPECT_EQ(chart.Row(10).substr(0, 16), showsMarks ? "  x60   `   A   " : "  x60   `  *A   ");
    EXPECT_EQ(chart.Row(21).substr(0, 32), "  Entry x00 (0) maps to x00 (0) ");
    EXPECT_EQ(console.marked[2], (std::vector<std::pair<int, int>>{{13, 10}}));
    EXPECT_EQ(chart.cursorCol, 9);
    EXPECT_EQ(chart.cursorRow, 4);
    const testing::Snapshot& moved = console.shots[3];
    EXPECT_EQ(moved.Row(21).substr(0, 32), "  Entry x01 (1) maps to x01 (1) ");
    EXPECT_EQ(moved.cursorCol, 13);
    // The main screen again, as it was.
    const testing::Snapshot& back = console.shots[4];
    for (int row : {1, 2, 4, 7, 22, 23, 25}) EXPECT_EQ(back.Row(row), console.shots[0].Row(row));
    EXPECT_TRUE(console.marked[4].empty());
  }
}

// The keys on one screen of at most 24 rows and 80 columns; any key returns
// to the main screen, drawn again.
TEST_F(Commands, TheKeysScreen) {
  SnapshotConsole console;
  Run(console, Menu('?') + Keys{X(keys::kF10)});
  ASSERT_GE(console.shots.size(), 3u);
  const testing::Snapshot& keysShown = console.shots[2];
  EXPECT_EQ(keysShown.Row(1).substr(0, 18), " Keys of vornedit ");
  EXPECT_NE(keysShown.Row(16).find("G go to entry    P preview text"), std::string::npos);
  EXPECT_NE(keysShown.Row(23).find("Any key returns to the table."), std::string::npos);
  EXPECT_EQ(keysShown.Row(24), std::string(80, ' '));
  EXPECT_EQ(keysShown.cursorShape, CursorShape::Hidden);
  EXPECT_EQ(console.shots[3].Row(22), console.shots[0].Row(22));
  EXPECT_FALSE(state_.document.tableChanged) << "F10 there is a key like any other";
}

// P: the line typed, and what the table makes of it, until a key. At first
// the field offers the characters the table changes; later the last line.
TEST_F(Commands, ThePreviewShowsTheLineAndWhatTheTableMakesOfIt) {
  SnapshotConsole console;
  Run(console, Menu('P') + Keys{kEnter, K(' ')} + Menu('P') + T("abc") + Keys{kEnter, K(' ')} +
                   Menu('P') + Keys{kEsc});
  std::vector<std::string> asked;
  for (const std::string& entry : testing::Transcript(console.shots)) {
    if (entry.rfind("input: ", 0) == 0) asked.push_back(entry);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{testing::Input("Text:", "a", 60),
                                             testing::Input("Text:", "a", 60),
                                             testing::Input("Text:", "abc", 60)}));
  const testing::Snapshot* box = nullptr;
  for (const testing::Snapshot& shot : console.shots) {
    if (shot.Row(13).find("From:") != std::string::npos &&
        shot.Row(13).find("abc") != std::string::npos)
      box = &shot;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Cells(13, 4, 12), "From: abc");
  EXPECT_EQ(box->Cells(15, 4, 12), "To:   Abc");
  EXPECT_NE(box->Row(19).find("Hit space bar..."), std::string::npos);
  EXPECT_EQ(console.Beeps(), 0);
}

// With the From row in code page 850 the line is typed in 437: a character
// 850 lacks beeps and is left out; the From line shows 850's codes.
TEST_F(Commands, ThePreviewBetweenTwoPages) {
  SnapshotConsole console;
  const std::optional<CodePage> cp850 = LoadCodePage(850);
  ASSERT_TRUE(cp850);
  state_.fromCodePage = *cp850;
  // 0x9B is the cent sign in 437 (0xBD in 850); 0xD5 is a corner 850 lacks.
  Run(console, Menu('P') + Keys{X(keys::kCtrlEnd), K(0x9B), K(0xD5), K('a'), kEnter, K(' ')});
  EXPECT_EQ(console.Beeps(), 1);
  const testing::Snapshot* box = nullptr;
  for (const testing::Snapshot& shot : console.shots) {
    if (shot.Row(13).find("From:") != std::string::npos) box = &shot;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Cells(13, 4, 12),
            "From: \xBD"
            "a ");
  EXPECT_EQ(box->Cells(15, 4, 12),
            "To:   \xBD"
            "A ");
}

// The manual's list of keys is the screen's, line by line: the screen's
// rows between its title and its last line, each without its first blank.
TEST(KeysScreen, TheManualListsTheSameKeys) {
  std::ifstream page(std::string(VORN_SOURCE_DIR) + "/man/vornedit.1");
  ASSERT_TRUE(page);
  std::vector<std::string> listed;
  bool inside = false;
  for (std::string line; std::getline(page, line);) {
    if (line == ".SH KEYS") {
      inside = true;
    } else if (inside && line == ".fi") {
      break;
    } else if (inside && line != ".nf") {
      listed.push_back(line == ".sp" ? std::string() : line);
    }
  }
  const std::string text = configurator::Text(configurator::Message::KeysScreen);
  std::vector<std::string> shown;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string row = text.substr(at, end - at);
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty() && row[0] == ' ') row.erase(0, 1);
    shown.push_back(row);
  }
  ASSERT_GE(shown.size(), 4u);
  // The title and the blank after it; the blank before the last line, and it.
  shown.erase(shown.end() - 2, shown.end());
  shown.erase(shown.begin(), shown.begin() + 2);
  EXPECT_EQ(listed, shown);
}

TEST_F(Commands, TheMenuInTheWorkBox) {
  SnapshotConsole console;
  Run(console, {X(keys::kF4), K('z'), kEsc});
  ASSERT_GE(console.shots.size(), 3u);
  const testing::Snapshot& menu = console.shots[1];
  const std::vector<std::string> inside = {
      "G go to entry                       P preview text",
      "F find value                        M map code pages",
      "N find next                         O overview",
      "U undo                              ? keys",
      "R redo",
  };
  for (std::size_t i = 0; i < inside.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu.Cells(12 + static_cast<int>(i), 5, 76), testing::PadTo(inside[i], 72));
  }
  EXPECT_EQ(menu.Row(11)[1], '\xDA');
  EXPECT_EQ(menu.Row(20)[78], '\xD9');
  EXPECT_EQ(console.Beeps(), 1);  // z
  EXPECT_EQ(console.shots[2].Row(12), console.shots[1].Row(12));
  EXPECT_EQ(console.shots[3].Row(12), std::string(80, ' '));
}

// A break in the menu or inside one of its commands ends the run as
// everywhere: code 255, the changes kept in the document.
TEST_F(Commands, ABreakInTheMenuOrACommandEndsTheRun) {
  const std::vector<std::vector<Key>> scripts = {
      {X(keys::kF4)}, Menu('G'), Menu('F'), Menu('P'), Menu('M'), Menu('O'), Menu('?'),
  };
  for (const std::vector<Key>& keys : scripts) {
    SCOPED_TRACE(keys.size() > 1 ? static_cast<char>(keys[1].code) : '-');
    state_ = ConfiguratorState();
    SnapshotConsole console;
    testing::Script(console, Keys{K('z')} + keys);
    console.PressBreak();
    EXPECT_EQ(RunConfigurator(state_, console, {"FIRST"}), EditorExitCode::Break);
    EXPECT_TRUE(state_.document.tableChanged);
    EXPECT_EQ(state_.document.contents.table[0], 'z');
  }
}

// Random edits and commands, then as many undos give back the document as
// loaded, its flag included; as many redos then give the edited one.
TEST_F(Commands, UndoingEverythingGivesBackTheLoadedDocument) {
  TranslationTable fromFile = IdentityTable();
  fromFile[0x30] = 0x31;
  ASSERT_EQ(WriteTableFile("T.TBL", fromFile, "From a table file", 30), TableWriteResult::Written);

  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto pick = [&random](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    state_ = ConfiguratorState();
    SnapshotConsole console;
    // The load.
    state_.document.givenName = "FIRST";
    state_.document.fileName = "FIRST";
    LoadComCommand(state_, console);
    ASSERT_TRUE(state_.document.fileLoaded);
    const Document loaded = state_.document;

    const int steps = 1 + pick(40);
    for (int i = 0; i < steps; ++i) {
      // An unsaved change is not saved where a command asks.
      const std::vector<Key> notSaved = state_.document.tableChanged ? Keys{K('n')} : Keys{};
      const int kind = pick(6);
      SCOPED_TRACE(kind);
      switch (kind) {
        case 0:
        case 1: {  // a typed edit somewhere
          const int entry = pick(256);
          const int row = 1 + pick(3);
          state_.view.cursorRow = static_cast<std::uint8_t>(row);
          state_.view.cursorPos = static_cast<std::int16_t>(4 * entry + (row == 1 ? 3 : 2));
          const std::uint8_t key = row == 1 ? static_cast<std::uint8_t>(1 + pick(255))
                                   : row == 2
                                       ? static_cast<std::uint8_t>("0123456789abcdef"[pick(16)])
                                       : static_cast<std::uint8_t>('0' + pick(2));
          testing::Script(console, {K(key), X(keys::kF9)});
          EditGrid(state_, console);
          break;
        }
        case 2:
          testing::Script(console, notSaved);
          ClearTable(state_, console, pick(2) == 0 ? ClearTo::Zero : ClearTo::Identity);
          break;
        case 3:
          InvertCommand(state_);
          break;
        case 4:
          testing::Script(console, notSaved + Keys{X(keys::kCtrlEnd)} + T("T") + Keys{kEnter});
          LoadTableCommand(state_, console);
          break;
        case 5: {
          const int from[] = {850, 437, 866};
          const int to[] = {437, 850, 437};
          const int which = pick(3);
          testing::Script(console, Keys{K('m'), X(keys::kCtrlEnd)} +
                                       T(std::to_string(from[which])) + Keys{X(keys::kCtrlEnd)} +
                                       T(std::to_string(to[which])) + Keys{kDismiss});
          CommandMenu(state_, console);
          break;
        }
      }
      ASSERT_EQ(console.KeystrokesLeft(), 0u);
    }
    const Document edited = state_.document;
    const auto same = [](const Document& a, const Document& b) {
      EXPECT_EQ(a.contents.table, b.contents.table);
      EXPECT_EQ(a.contents.description, b.contents.description);
      EXPECT_EQ(a.contents.internalName, b.contents.internalName);
      EXPECT_EQ(a.fileName, b.fileName);
      EXPECT_EQ(a.tableChanged, b.tableChanged);
    };
    for (int i = 0; i < steps; ++i) {
      console.Press('u');
      CommandMenu(state_, console);
    }
    same(state_.document, loaded);
    console.Press('u').Press(' ');
    CommandMenu(state_, console);
    EXPECT_EQ(Messages(console).back(), "Nothing to undo");
    for (int i = 0; i < steps; ++i) {
      console.Press('r');
      CommandMenu(state_, console);
    }
    same(state_.document, edited);
  }
}

}  // namespace
}  // namespace vorn
