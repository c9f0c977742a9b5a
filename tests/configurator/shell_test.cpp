// SPDX-License-Identifier: MIT
// Whole configurator runs in-process on the scripted console: start-up, the
// first load and its ways out, the COM load command on F5, the function keys
// the shell answers itself, and the exit handler's banner.
#include "configurator/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "configurator/table_screen.h"
#include "configurator/unsaved_work.h"
#include "console/keys.h"
#include "core/code_page.h"
#include "core/table.h"
#include "tests/support/editor_banner.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::ImageSpec;
using testing::K;
using testing::Key;
using testing::PadTo;
using testing::SnapshotConsole;
using testing::T;
using testing::X;

constexpr CursorShape kStartShape = CursorShape::Normal;

// Each test runs in a directory of its own, so that bare names such as FOO
// are looked up there.
class Shell : public ::testing::Test {
 protected:
  // The old directory is noted before the change, because TearDown has to go back to it. dir_ is
  // destroyed after TearDown, when the process no longer stands in it.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  static void WriteImage(const std::string& name, const ImageSpec& spec = ImageSpec()) {
    testing::WriteFile(name, testing::BuildImage(spec));
  }
  static std::string ReadWhole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in the test's directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The run, as the program's main would end it.
  EditorExitCode Run(const std::vector<std::string>& args) {
    return RunConfigurator(state_, console_, args);
  }

  // The snapshot in which a text first shows on a row, or nullptr.
  const testing::Snapshot* ShotShowing(int row, const std::string& text,
                                       std::size_t from = 0) const {
    // A snapshot is taken at each wait for a key, so the index follows the scripted keys. The
    // pointer returned leads into shots and would dangle if the vector grew; the tests therefore
    // ask for it after the run.
    for (std::size_t i = from; i < console_.shots.size(); ++i) {
      if (console_.shots[i].Row(row).find(text) != std::string::npos) return &console_.shots[i];
    }
    return nullptr;
  }

  testing::TempDir dir_;
  std::filesystem::path old_;
  ConfiguratorState state_;
  SnapshotConsole console_;
};

const std::string kMessageRow = "\xB3 ";  // start of a message box's text row

TEST_F(Shell, NoArgumentAndEscEndsWithCode1) {
  console_.Press(keys::kEsc).Press(' ');
  EXPECT_EQ(Run({}), EditorExitCode::Cancelled);
  ASSERT_EQ(console_.shots.size(), 2u);
  EXPECT_EQ(console_.shots[0].Row(15).substr(0, 20), "\xB3 Name of COM file: ");
  EXPECT_EQ(console_.shots[0].Cells(15, 21, 77), std::string(57, ' ')) << "an empty default";
  EXPECT_EQ(console_.shots[1].Row(12),
            PadTo(kMessageRow + "Load COM operation cancelled \xB3", 80));
  EXPECT_FALSE(state_.document.fileLoaded);
  EXPECT_EQ(console_.KeystrokesLeft(), 0u);
}

TEST_F(Shell, NoArgumentAndAnEmptyAnswerEndsWithCode1) {
  console_.Press(keys::kEnter).Press(' ');
  EXPECT_EQ(Run({}), EditorExitCode::Cancelled);
  EXPECT_NE(ShotShowing(12, "Load COM operation cancelled"), nullptr);
}

// A break during the first load ends the run with 255, with nothing loaded
// and so nothing to keep, wherever it comes.
TEST_F(Shell, ABreakDuringTheFirstLoadEndsWith255) {
  WriteImage("ONE.COM");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<Key> keys;
  };
  const Key brk = testing::BreakKey();
  const std::vector<Case> cases = {
      {"at the first prompt", {}, {brk}},
      {"at the message of a file not found", {"NONE"}, {brk}},
      {"at the prompt after it", {"NONE"}, {K(' '), brk}},
      {"at the listing", {"*"}, {brk}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state;
    SnapshotConsole console;
    testing::Script(console, c.keys);
    EditorExitCode code = EditorExitCode::Quit;
    ASSERT_NO_THROW(code = RunConfigurator(state, console, c.args));
    EXPECT_EQ(code, EditorExitCode::Break);
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    EXPECT_FALSE(state.document.fileLoaded);
    EXPECT_FALSE(state.document.tableChanged) << "nothing to keep";
  }
}

TEST_F(Shell, ArgumentWithoutDotLoadsItsComFileWithoutAPrompt) {
  ImageSpec spec;
  spec.internalName = "FOONAME ";
  spec.description = "Foo filter   ";
  spec.table[65] = 0x8E;
  WriteImage("FOO.COM", spec);
  console_.PressExtended(keys::kF3);
  EXPECT_EQ(Run({"FOO", "ignored"}), EditorExitCode::Quit);

  ASSERT_EQ(console_.shots.size(), 1u) << "no question before the grid";
  const testing::Snapshot& grid = console_.shots[0];
  EXPECT_EQ(grid.Row(1), PadTo("  Internal name: FOONAME   (filter)", 68) + "Foo filter  ");
  EXPECT_EQ(grid.cursorCol, 10);
  EXPECT_EQ(grid.cursorRow, 7);
  EXPECT_EQ(state_.document.fileName, "FOO.COM");
  EXPECT_EQ(state_.document.contents.internalName, "FOONAME ");
  EXPECT_EQ(state_.document.contents.description,
            PadTo("Foo filter", state_.document.image.descriptionLength))
      << "as the image holds it: drawing trims only what it shows";
  EXPECT_EQ(state_.document.contents.table, spec.table);
  EXPECT_EQ(state_.document.image.flavour, Flavour::Filter);
  EXPECT_EQ(state_.document.image.length, testing::BuildImage(spec).size());
  EXPECT_TRUE(state_.document.fileLoaded);
  EXPECT_FALSE(state_.document.tableChanged);
}

TEST_F(Shell, ResidentDriverShowsItsFlavour) {
  ImageSpec spec;
  spec.signature = "VORN11";
  WriteImage("KBD.COM", spec);
  console_.PressExtended(keys::kF3);
  EXPECT_EQ(Run({"KBD.COM"}), EditorExitCode::Quit);
  EXPECT_EQ(state_.document.image.flavour, Flavour::ResidentDriver);
  EXPECT_NE(console_.shots[0].Row(1).find("TESTNAME  (resident)"), std::string::npos);
}

TEST_F(Shell, NamesWithADotAnywhereGetNoExtension) {
  struct Case {
    const char* name;
    const char* argument;
  };
  std::filesystem::create_directory("sub.d");
  WriteImage("sub.d/PLAIN");
  WriteImage("TRAIL.");
  WriteImage("LOWER.bin");
  const Case cases[] = {{"dot in the directory", "sub.d/PLAIN"},
                        {"dot at the end", "TRAIL."},
                        {"any extension", "LOWER.bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state;
    SnapshotConsole console;
    console.PressExtended(keys::kF3);
    EXPECT_EQ(RunConfigurator(state, console, {c.argument}), EditorExitCode::Quit);
    EXPECT_EQ(state.document.fileName, c.argument);
    EXPECT_TRUE(state.document.fileLoaded);
  }
}

TEST_F(Shell, FailedFirstLoadShowsItsMessageThenAsksWithAnEmptyDefault) {
  struct Case {
    const char* name;
    const char* argument;
    std::vector<std::uint8_t> bytes;  // written under the tried name; empty: no file
    std::string message;
  };
  ImageSpec unknown;
  unknown.signature = "VORNXY";
  std::vector<std::uint8_t> badOffsets = testing::BuildImage(ImageSpec());
  badOffsets[16 + 10] = 0xF0;  // the table would run past the end
  badOffsets[16 + 11] = 0x01;
  const std::vector<Case> cases = {
      {"missing file", "MISSING", {}, "File MISSING.COM not found"},
      {"unknown version", "ODD", testing::BuildImage(unknown), "Unknown programme version VORNXY"},
      {"invalid format", "BAD.COM", badOffsets, "File BAD.COM has invalid format"},
      {"too short", "TINY", {1, 2}, "File TINY.COM has invalid format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tried = c.argument;
    if (tried.find('.') == std::string::npos) tried += ".COM";
    if (!c.bytes.empty()) testing::WriteFile(tried, c.bytes);
    ConfiguratorState state;
    SnapshotConsole console;
    console.Press(' ').Press(keys::kEsc).Press(' ');
    EXPECT_EQ(RunConfigurator(state, console, {c.argument}), EditorExitCode::Cancelled);
    ASSERT_EQ(console.shots.size(), 3u);
    EXPECT_EQ(console.shots[0].Row(12), PadTo(kMessageRow + c.message + " \xB3", 80));
    EXPECT_EQ(console.shots[1].Cells(15, 21, 77), std::string(57, ' '))
        << "the prompt offers nothing";
    EXPECT_NE(console.shots[2].Row(12).find("Load COM operation cancelled"), std::string::npos);
    EXPECT_FALSE(state.document.fileLoaded);
  }
}

TEST_F(Shell, FailedFirstLoadThenAGoodName) {
  WriteImage("GOOD.COM");
  console_.Press(' ').Type("GOOD").Press(keys::kEnter).PressExtended(keys::kF3);
  EXPECT_EQ(Run({"NOPE"}), EditorExitCode::Quit);
  EXPECT_EQ(state_.document.fileName, "GOOD.COM");
  EXPECT_TRUE(state_.document.fileLoaded);
}

TEST_F(Shell, WildcardListsThenAsksAgainOfferingThePatternAsTyped) {
  WriteImage("ALPHA.COM");
  WriteImage("BETA.COM");
  console_.Type("*").Press(keys::kEnter);  // first prompt: "*" becomes *.COM
  console_.Press(' ');                     // dismisses the listing
  console_.PressExtended(keys::kCtrlEnd).Type("BETA").Press(keys::kEnter);
  console_.PressExtended(keys::kF3);
  EXPECT_EQ(Run({}), EditorExitCode::Quit);

  const testing::Snapshot* listing = ShotShowing(19, "Hit space bar...");
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->Cells(12, 4, 31), "    ALPHA.COM      BETA.COM ");
  const testing::Snapshot* again = ShotShowing(15, "Name of COM file:", 3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Cells(15, 21, 22), "* ") << "offers the pattern as typed, without .COM";
  EXPECT_EQ(state_.document.fileName, "BETA.COM");
}

TEST_F(Shell, WildcardOnTheCommandLineListsFirst) {
  WriteImage("ALPHA.COM");
  // Listing; the prompt offers the pattern; Esc: cancelled. Nothing is
  // loaded, so the next pass asks with an empty default; Esc there ends.
  console_.Press(' ').Press(keys::kEsc).Press(' ').Press(keys::kEsc).Press(' ');
  EXPECT_EQ(Run({"*.COM"}), EditorExitCode::Cancelled);
  ASSERT_EQ(console_.shots.size(), 5u);
  EXPECT_NE(console_.shots[0].Row(12).find("ALPHA.COM"), std::string::npos);
  EXPECT_EQ(console_.shots[1].Cells(15, 21, 26), "*.COM ");
  EXPECT_NE(console_.shots[2].Row(12).find("Load COM operation cancelled"), std::string::npos);
  EXPECT_EQ(console_.shots[3].Cells(15, 21, 26), "      ");
}

// --- After the first load --------------------------------------------------

class ShellLoaded : public Shell {
 protected:
  // The base SetUp has to come first: it changes to the test's directory, and the two images are
  // written by bare name.
  void SetUp() override {
    Shell::SetUp();
    ImageSpec first;
    first.internalName = "FIRST   ";
    first.description = "First table         ";
    // The two images differ in their names, descriptions, flavour and entry 1, so a test can tell
    // which one it holds. The other entries map to themselves; entry 1 therefore shares the value
    // xAA with entry xAA, which makes this table not invertible.
    first.table[1] = 0xAA;
    WriteImage("FIRST.COM", first);
    ImageSpec second;
    second.internalName = "SECOND  ";
    second.signature = "VORN11";
    second.description = "Second            ";
    second.table[1] = 0xBB;
    WriteImage("SECOND.COM", second);
  }
};

TEST_F(ShellLoaded, FailedF5KeepsTheDocumentAndTheScreen) {
  console_.PressExtended(keys::kRight).PressExtended(keys::kDown);
  console_.PressExtended(keys::kF5).PressExtended(keys::kCtrlEnd).Type("NOPE").Press(keys::kEnter);
  console_.Press(' ');
  console_.PressExtended(keys::kF3);
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit);

  const testing::Snapshot* prompt = ShotShowing(15, "Name of COM file:");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->Cells(15, 21, 30), "FIRST.COM ") << "F5 always asks, offering fileName";
  const testing::Snapshot* message = ShotShowing(12, "File NOPE.COM not found");
  ASSERT_NE(message, nullptr);
  const testing::Snapshot& last = console_.shots.back();
  EXPECT_EQ(last.cursorCol, 14) << "cursor still on entry 1's low hex digit";
  EXPECT_EQ(last.cursorRow, 8);
  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(last.Row(row), console_.shots[0].Row(row)) << "row " << row;
  EXPECT_EQ(state_.document.fileName, "FIRST.COM");
  EXPECT_EQ(state_.document.contents.internalName, "FIRST   ");
  EXPECT_EQ(state_.document.contents.description, "First table         ");
  EXPECT_EQ(state_.document.contents.table[1], 0xAA);
  EXPECT_EQ(state_.document.image.flavour, Flavour::Filter);
  EXPECT_EQ(state_.document.image.bytes[90], 'F');
}

TEST_F(ShellLoaded, EscAtTheF5PromptKeepsEverything) {
  console_.PressExtended(keys::kF5).Press(keys::kEsc).Press(' ').PressExtended(keys::kF3);
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit);
  EXPECT_NE(ShotShowing(12, "Load COM operation cancelled"), nullptr);
  EXPECT_EQ(state_.document.fileName, "FIRST.COM");
  EXPECT_EQ(state_.document.contents.table[1], 0xAA);
}

TEST_F(ShellLoaded, SuccessfulF5TakesTheNewDocumentAndRedrawsAll) {
  console_.PressExtended(keys::kPgDn).PressExtended(keys::kDown);
  console_.PressExtended(keys::kF5)
      .PressExtended(keys::kCtrlEnd)
      .Type("SECOND")
      .Press(keys::kEnter);
  console_.PressExtended(keys::kF3);
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit);

  const testing::Snapshot& last = console_.shots.back();
  EXPECT_EQ(last.Row(1), PadTo("  Internal name: SECOND    (resident)", 72) + "Second  ");
  EXPECT_EQ(last.cursorCol, 10) << "entry 0's character cell";
  EXPECT_EQ(last.cursorRow, 7);
  EXPECT_EQ(last.Cells(8, 12, 14), "xBB");
  EXPECT_EQ(state_.document.fileName, "SECOND.COM");
  EXPECT_EQ(state_.document.image.flavour, Flavour::ResidentDriver);
  EXPECT_EQ(state_.view.firstPos, 1);
  EXPECT_FALSE(state_.document.tableChanged);
}

TEST_F(ShellLoaded, SuccessfulF5AfterChangesLeavesNothingUnsaved) {
  console_.Type("Z");
  console_.PressExtended(keys::kF5).Press('N');  // the question, then the name
  console_.PressExtended(keys::kCtrlEnd).Type("SECOND").Press(keys::kEnter);
  console_.PressExtended(keys::kF3);  // nothing to ask any more
  ASSERT_NO_THROW(EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit));
  EXPECT_EQ(console_.KeystrokesLeft(), 0u);
  EXPECT_EQ(state_.document.fileName, "SECOND.COM");
  EXPECT_EQ(state_.document.contents.table[0], 0) << "the new file's table";
  EXPECT_FALSE(state_.document.tableChanged);
}

TEST_F(ShellLoaded, F5AfterASaveAsksWithNothingAndKeepsAPatternAsTyped) {
  // F6 to OUT.COM empties fileName; F5 then asks with an empty default and
  // takes what is typed there as fileName, before any extension.
  console_.PressExtended(keys::kF6).Press(keys::kEnter);
  console_.PressExtended(keys::kCtrlEnd).Type("OUT").Press(keys::kEnter);
  console_.PressExtended(keys::kF5).Type("*").Press(keys::kEnter);
  console_.Press(' ');  // the listing
  console_.Press(keys::kEsc).Press(' ');
  console_.PressExtended(keys::kF3);
  ASSERT_NO_THROW(EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit));
  EXPECT_EQ(console_.KeystrokesLeft(), 0u);

  const testing::Snapshot* first = ShotShowing(15, "Name of COM file:");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Cells(15, 21, 30), std::string(10, ' ')) << "an empty default";
  const testing::Snapshot* listing = ShotShowing(19, "Hit space bar...");
  ASSERT_NE(listing, nullptr);
  EXPECT_NE(listing->Row(12).find("OUT.COM"), std::string::npos);
  const auto afterFirst = static_cast<std::size_t>(first - console_.shots.data()) + 1;
  const testing::Snapshot* again = ShotShowing(15, "Name of COM file:", afterFirst);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Cells(15, 21, 22), "* ");
  EXPECT_NE(ShotShowing(12, "Load COM operation cancelled"), nullptr);
  EXPECT_EQ(state_.document.fileName, "*");
  EXPECT_EQ(state_.document.contents.internalName, "OUT     ");
  EXPECT_EQ(state_.document.contents.table[1], 0xAA) << "the document stays";
}

// F4 opens the menu in the work box; a key without a command beeps there,
// and Esc closes it with the cursor where it was and nothing changed.
TEST_F(ShellLoaded, F4OpensTheMenuAndEscClosesItWithTheCursorWhereItWas) {
  console_.PressExtended(keys::kRight)
      .PressExtended(keys::kF4)
      .Type("z")
      .Press(keys::kEsc)
      .PressExtended(keys::kF3);
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit);
  EXPECT_EQ(console_.Beeps(), 1);
  EXPECT_EQ(console_.Sounds()[0], (std::pair<int, int>{440, 100}));
  const auto& shots = console_.shots;
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_NE(shots[2].Row(12).find("G go to entry"), std::string::npos);
  EXPECT_EQ(shots[4].Row(12), std::string(80, ' '));
  EXPECT_EQ(shots[4].cursorRow, 7);
  EXPECT_EQ(shots[4].cursorCol, 14);
  EXPECT_FALSE(state_.document.tableChanged);
}

// A save that ends at its name or overwrite question has taken the new
// description (and, at the overwrite question, the name after the file):
// back at the grid, row 1 shows them, and the cursor stays where it was.
TEST_F(ShellLoaded, ASaveEndedEarlyLeavesRow1ShowingTheDocument) {
  struct Case {
    const char* name;
    std::vector<Key> keys;  // from F6 or F8 to the grid again
    std::string internalName, description;
  };
  const std::vector<Key> kNewDescription =
      std::vector<Key>{X(keys::kCtrlEnd)} + T("New words") + std::vector<Key>{K(keys::kEnter)};
  const Case kCases[] = {
      {"F6, Esc at the name", std::vector<Key>{X(keys::kF6)} + kNewDescription + T("\x1b "),
       "FIRST   ", "New words"},
      {"F6, the overwrite declined",
       std::vector<Key>{X(keys::kF6)} + kNewDescription + std::vector<Key>{X(keys::kCtrlEnd)} +
           T("SECOND\rn "),
       "SECOND  ", "New words"},
      {"F8, the overwrite declined",
       std::vector<Key>{X(keys::kF8), K(keys::kEnter), X(keys::kCtrlEnd)} + T("SECOND.COM\rn "),
       "SECOND  ", "First table"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    state_ = ConfiguratorState();
    console_ = SnapshotConsole();
    testing::Script(console_,
                    std::vector<Key>{X(keys::kRight)} + c.keys + std::vector<Key>{X(keys::kF3)});
    ASSERT_EQ(Run({"FIRST"}), EditorExitCode::Quit);
    std::string row1 = PadTo("  Internal name: " + c.internalName + "  (filter)", 80);
    row1.replace(78 - c.description.size(), c.description.size(), c.description);
    const testing::Snapshot& last = console_.shots.back();
    EXPECT_EQ(last.Row(1), row1);
    EXPECT_EQ(last.cursorCol, 14) << "the cursor stays on entry 1";
    EXPECT_EQ(last.cursorRow, 7);
  }
}

TEST_F(ShellLoaded, CtrlBreakEndsTheRunWithoutTheQuitQuestion) {
  console_.PressExtended(keys::kRight).Type("z").PressBreak();
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Break);
  EXPECT_EQ(console_.KeystrokesLeft(), 0u);
  EXPECT_EQ(ShotShowing(15, "Table has been changed"), nullptr);
}

TEST_F(ShellLoaded, EachFunctionKeyRunsItsCommand) {
  struct Case {
    const char* name;
    std::uint8_t key;
    std::vector<Key> answers;  // keys the command reads
    const char* shown;         // a text some wait of the command shows
    int row;                   // ... on this row
    bool changed;              // the command leaves unsaved changes
  };
  const Key esc = K(keys::kEsc), space = K(' ');
  const std::vector<Case> cases = {
      {"F1 clears to 0", keys::kF1, {}, "Internal name: NULL", 1, false},
      {"F2 clears to the identity", keys::kF2, {}, "Internal name: IDENT", 1, false},
      {"F6 saves to a COM file",
       keys::kF6,
       {esc, space},
       "Save COM operation cancelled",
       12,
       false},
      {"F7 loads a table file",
       keys::kF7,
       {esc, space},
       "Load TABLE operation cancelled",
       12,
       false},
      {"F8 saves to a table file",
       keys::kF8,
       {esc, space},
       "Save TABLE operation cancelled",
       12,
       false},
      {"F9 reports invertibility", keys::kF9, {space}, "Multi image: xAA: x01 xAA", 12, false},
      {"F10 inverts", keys::kF10, {}, "x00 x00 x02", 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state;
    SnapshotConsole console;
    console.PressExtended(c.key);
    testing::Script(console, c.answers);
    console.PressExtended(keys::kF3);
    if (c.changed) console.Press('N');  // the quit question
    ASSERT_NO_THROW(EXPECT_EQ(RunConfigurator(state, console, {"FIRST"}), EditorExitCode::Quit));
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    bool seen = false;
    for (const testing::Snapshot& shot : console.shots) {
      seen = seen || shot.Row(c.row).find(c.shown) != std::string::npos;
    }
    EXPECT_TRUE(seen) << c.shown;
  }
}

// Runs body, and ends the test program with a failure when it has not
// returned within seconds: a question that asks again after the break would
// ask for ever.
int WithinSeconds(int seconds, const std::function<int()>& body) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
      std::fprintf(stderr, "the run still goes on %d s after the break\n", seconds);
      std::_Exit(1);
    }
  });
  int result = -1;
  try {
    result = body();
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_one();
  watchdog.join();
  return result;
}

// A break (a hang-up, SIGTERM: the console gives each as the break) inside
// every command and every dialog ends the run with 255 whatever the command
// was doing, leaves the document as it was when the break came, and
// changes no file: the save of unsaved work then holds exactly that
// document. A question that asks again on a key it does not take gives up at
// the break.
TEST_F(ShellLoaded, ABreakInsideAnyCommandOrDialogEndsWith255AndKeepsTheDocument) {
  testing::WriteFile("BAD.TBL", testing::Bytes{'T', ' ', '0', ' ', '6', '5', '\r', '\n', 'Q', ' ',
                                               'b', 'a', 'd', '\r', '\n'});
  std::filesystem::create_directory("ADIR.COM");
  std::filesystem::create_directory("ADIR.TBL");
  const std::vector<std::string> filesBefore = Names();
  const std::string firstBytes = ReadWhole("FIRST.COM");
  const std::string badBytes = ReadWhole("BAD.TBL");

  const Key brk = testing::BreakKey(), enter = K(keys::kEnter), clear = X(keys::kCtrlEnd);
  const Key f1 = X(keys::kF1), f2 = X(keys::kF2), f3 = X(keys::kF3), f5 = X(keys::kF5),
            f6 = X(keys::kF6), f7 = X(keys::kF7), f8 = X(keys::kF8), f9 = X(keys::kF9),
            f10 = X(keys::kF10);
  const auto name = [&](const char* text) {
    return std::vector<Key>{clear} + T(text) + std::vector<Key>{enter};
  };
  // The document kept, from FIRST.COM with entry 0 edited to 'z'.
  struct Kept {
    std::string description = PadTo("First table", 20);
    std::string internalName = "FIRST   ";
    testing::Table table = testing::IdentityTable();
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;  // after the edit
    std::function<void(Kept&)> change = [](Kept&) {};
    bool changedOnDisk = false;  // another program writes FIRST.COM while the grid waits
  };
  const std::vector<Case> cases = {
      {"in the grid", {brk}},
      {"F1, at the unsaved-change question", {f1, brk}},
      {"F1, the question asked again, then the break", {f1, K('x'), brk}},
      {"F2, C, at the description", {f2, K('c'), brk}},
      {"F1 and N, then F9 at a pause of the report",
       {f1, K('N'), f9, brk},
       [](Kept& k) {
         k.table.fill(0);
         k.description = PadTo("Maps all to 0", 20);
         k.internalName = "NULL    ";
       }},
      {"F9 at the last pause", {f9, brk}},
      {"F10, then in the grid", {f10, brk}, [](Kept& k) { InvertTable(k.table); }},
      {"F5 and N, at the name", {f5, K('N'), brk}},
      {"F5 and N, at the listing", std::vector<Key>{f5, K('N')} + name("*") + std::vector{brk}},
      {"F5 and N, at the message of a missing file",
       std::vector<Key>{f5, K('N')} + name("NONE") + std::vector{brk}},
      {"F6 at the description", {f6, brk}},
      {"F6 at the name", {f6, enter, brk}},
      {"F6 at the overwrite question", {f6, enter, enter, brk}},
      {"F6, the overwrite question asked again, then the break", {f6, enter, enter, K('x'), brk}},
      {"F6 at the notice that the file was changed on disk",
       {f6, enter, enter, brk},
       [](Kept&) {},
       true},
      {"F6 at the message of a file it cannot open",
       std::vector<Key>{f6, enter} + name("ADIR.COM") + std::vector{brk},
       [](Kept& k) { k.internalName = "ADIR    "; }},
      {"F7 and N, at the name", {f7, K('N'), brk}},
      {"F7 and N, at the listing", std::vector<Key>{f7, K('N')} + name("*") + std::vector{brk}},
      {"F7 and N, at the message of a bad line: the table read is not taken",
       std::vector<Key>{f7, K('N')} + name("BAD") + std::vector{brk}},
      {"F7 and N, at the message of a missing file",
       std::vector<Key>{f7, K('N')} + name("NONE") + std::vector{brk}},
      {"F8 at the description", {f8, brk}},
      {"F8 at the overwrite question", std::vector<Key>{f8, enter} + name("BAD") + std::vector{brk},
       [](Kept& k) { k.internalName = "BAD     "; }},
      {"F8 at the message of a file it cannot open",
       std::vector<Key>{f8, enter} + name("ADIR") + std::vector{brk},
       [](Kept& k) { k.internalName = "ADIR    "; }},
      {"F3 at the quit question", {f3, brk}},
      {"F3, the quit question asked again, then the break", {f3, K('y'), K('q'), brk}},
      {"F3, C, at the name", {f3, K('c'), enter, brk}},
      {"F3, T, at the overwrite question",
       std::vector<Key>{f3, K('t'), enter} + name("BAD") + std::vector{brk},
       [](Kept& k) { k.internalName = "BAD     "; }},
  };
  ImageSpec first;
  first.internalName = "FIRST   ";
  first.description = PadTo("First table", 20);
  first.table[1] = 0xAA;
  std::string changedBytes = firstBytes;
  changedBytes.back() = static_cast<char>(changedBytes.back() ^ 0x55);
  // Runs once, when the grid first waits for a key.
  struct ChangingConsole : SnapshotConsole {
    KeyValue NextKey() override {
      if (onFirstWait) std::exchange(onFirstWait, nullptr)();
      return SnapshotConsole::NextKey();
    }
    std::function<void()> onFirstWait;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state;
    ChangingConsole console;
    if (c.changedOnDisk)
      console.onFirstWait = [&] { testing::WriteFile("FIRST.COM", changedBytes); };
    console.Type("z");
    testing::Script(console, c.keys);
    Kept kept;
    kept.table[0] = 'z';
    kept.table[1] = 0xAA;
    c.change(kept);

    EXPECT_EQ(WithinSeconds(
                  10, [&] { return static_cast<int>(RunConfigurator(state, console, {"FIRST"})); }),
              static_cast<int>(EditorExitCode::Break));

    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    EXPECT_TRUE(state.document.tableChanged);
    EXPECT_EQ(Names(), filesBefore) << "no file written";
    EXPECT_EQ(ReadWhole("FIRST.COM"), c.changedOnDisk ? changedBytes : firstBytes);
    if (c.changedOnDisk) {
      bool said = false;
      for (const testing::Snapshot& shot : console.shots)
        said = said || shot.Row(12).find("was changed by another program") != std::string::npos;
      EXPECT_TRUE(said) << "the break came at the notice";
      testing::WriteFile("FIRST.COM", firstBytes);
    }
    EXPECT_EQ(ReadWhole("BAD.TBL"), badBytes);
    const UnsavedWorkSave save = SaveUnsavedWork(state.document, dir_.path());
    ASSERT_TRUE(save.written) << save.reason;
    EXPECT_EQ(save.path, "FIRST.COM.save");
    const testing::Bytes expected =
        testing::ExpectedImage(first, kept.description, kept.internalName, kept.table);
    EXPECT_TRUE(state.document.contents.table == kept.table) << "the table";
    EXPECT_EQ(PadTo(state.document.contents.description, 20), kept.description);
    EXPECT_TRUE(ReadWhole(save.path) == std::string(expected.begin(), expected.end()))
        << "the save holds another document";
    std::filesystem::remove(save.path);
  }
}

// The notice a terminal too small for the screen shows is the editor's, and
// names the file a quit there keeps the changes in once there are changes;
// the run takes it back when it ends.
TEST_F(ShellLoaded, TheTooSmallNoticeNamesTheFileAQuitThereKeeps) {
  struct NoticeConsole : SnapshotConsole {
    KeyValue NextKey() override {
      notices.push_back(TooSmallText(78, 22, 80, 24));
      return SnapshotConsole::NextKey();
    }
    std::vector<std::string> notices;
  } console;
  console.Type("z").PressBreak();
  ASSERT_NO_THROW(EXPECT_EQ(RunConfigurator(state_, console, {"FIRST"}), EditorExitCode::Break));
  const std::string plain =
      "Terminal is 78x22; vornedit needs 80x24. Resize, or press Ctrl-C to quit";
  EXPECT_EQ(console.notices, (std::vector<std::string>{
                                 plain + ".", plain + " and keep the changes in FIRST.COM.save."}));
  EXPECT_EQ(console.TooSmallText(78, 22, 80, 24),
            "Terminal is 78x22; 80x24 needed. Resize, or press Ctrl-C to quit.");
}

// The mouse through a whole run: a click on a To cell and an edit there, the
// label of F9 opens the report, a click in its pause is no key, the label
// of F3 ends the run with its question, where a click is no answer either.
TEST_F(ShellLoaded, TheMouseThroughARun) {
  console_.Click(14, 9).Type("7");                  // entry 1's units: 170 becomes 177
  console_.Click(70, 22).Click(40, 15).Press(' ');  // F9, the report's pause
  console_.Click(22, 22).Click(40, 15).Press('N');  // F3, the quit question
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit);
  EXPECT_EQ(console_.KeystrokesLeft(), 0u);
  EXPECT_EQ(state_.document.contents.table[1], 177);
  EXPECT_NE(ShotShowing(12, "Multi image: xB1: x01 xB1"), nullptr) << "the report ran";
  const testing::Snapshot* question = ShotShowing(15, "(C/T/N)");
  ASSERT_NE(question, nullptr);
  EXPECT_NE(
      ShotShowing(15, "(C/T/N)", static_cast<std::size_t>(question - console_.shots.data()) + 1),
      nullptr)
      << "the click left the question waiting";
  EXPECT_EQ(console_.Beeps(), 0);
}

// On a terminal of exactly 24 rows every dialog, message, listing and the
// report keep to rows 11 to 20: at each wait the rows of the main screen
// are as drawn.
TEST_F(ShellLoaded, OnATerminalOf24RowsTheDialogsKeepToTheirBand) {
  WriteImage("THIRD.COM");
  ConfiguratorState state;
  SnapshotConsole console(80, 24);
  console.PressExtended(keys::kF9).Press(' ');  // the report
  console.PressExtended(keys::kF5).PressExtended(keys::kCtrlEnd).Type("*").Press(keys::kEnter);
  console.Press(' ').Press(keys::kEsc).Press(' ');  // the listing, the prompt, cancelled
  console.PressExtended(keys::kF6).Press(keys::kEsc).Press(' ');
  console.PressExtended(keys::kF7).Press(keys::kEsc).Press(' ');
  console.PressExtended(keys::kF8).Press(keys::kEsc).Press(' ');
  console.PressExtended(keys::kF5).PressExtended(keys::kCtrlEnd).Type("NOPE");
  console.Press(keys::kEnter).Press(' ');                                 // not found
  console.PressExtended(keys::kF10).PressExtended(keys::kF3).Press('N');  // the quit question
  ASSERT_EQ(RunConfigurator(state, console, {"FIRST"}), EditorExitCode::Quit);
  EXPECT_EQ(console.KeystrokesLeft(), 0u);
  EXPECT_EQ(state.console.screenRows, 24);
  const testing::Snapshot& main = console.shots[0];
  ASSERT_EQ(main.rows.size(), 24u);
  EXPECT_EQ(main.Row(24), "\xC8" + testing::Repeat("\xCD", 78) + "\xBC");
  std::vector<std::string> seen;
  for (std::size_t i = 1; i < console.shots.size(); ++i) {
    const testing::Snapshot& shot = console.shots[i];
    SCOPED_TRACE("wait " + std::to_string(i) + ": " + shot.Row(12));
    for (int row : {1, 2, 10, 21, 22, 23, 24}) EXPECT_EQ(shot.Row(row), main.Row(row));
    for (int row = 11; row <= 20; ++row) seen.push_back(shot.Row(row));
  }
  for (const char* text :
       {"Multi image", "FIRST.COM", "Name of COM file:", "Load COM operation cancelled",
        "Save COM operation cancelled", "Load TABLE operation cancelled",
        "Save TABLE operation cancelled", "File NOPE.COM not found", "(C/T/N)"}) {
    bool found = false;
    for (const std::string& row : seen) found = found || row.find(text) != std::string::npos;
    EXPECT_TRUE(found) << text;
  }
}

TEST_F(ShellLoaded, F5AfterChangesAsksFirstAndEscKeepsTheChanges) {
  console_.Type("Z");  // entry 0 becomes 'Z'
  console_.PressExtended(keys::kF5).Press('N').Press(keys::kEsc).Press(' ');
  console_.PressExtended(keys::kF3).Press('N');
  EXPECT_EQ(Run({"FIRST"}), EditorExitCode::Quit);
  const testing::Snapshot* question = ShotShowing(15, "Save to COM or table file? (C/T/N)");
  ASSERT_NE(question, nullptr);
  const testing::Snapshot* prompt = ShotShowing(15, "Name of COM file: FIRST.COM");
  ASSERT_NE(prompt, nullptr) << "F5 asks for the name after the question";
  EXPECT_LT(question, prompt);
  EXPECT_EQ(state_.document.contents.table[0], 'Z');
  EXPECT_TRUE(state_.document.tableChanged);
  EXPECT_EQ(state_.document.fileName, "FIRST.COM");
  const auto afterPrompt = static_cast<std::size_t>(prompt - console_.shots.data()) + 1;
  EXPECT_NE(ShotShowing(15, "(C/T/N)", afterPrompt), nullptr) << "F3 asks again";
}

TEST_F(ShellLoaded, F3WithUnsavedChangesEndsWithCode0AfterN) {
  for (const Key answer : {K('N'), K('n')}) {
    SCOPED_TRACE(static_cast<int>(answer.code));
    ConfiguratorState state;
    SnapshotConsole console;
    console.Type("Z").PressExtended(keys::kF3);
    testing::Script(console, {answer});
    EXPECT_EQ(RunConfigurator(state, console, {"FIRST"}), EditorExitCode::Quit);
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    EXPECT_NE(console.shots.back().Row(15).find("(C/T/N)"), std::string::npos);
  }
}

// Esc, Ctrl-C, F3 and Enter at the unsaved-change question cancel the
// command that asked: the editor goes on with the table, the cursor and the
// change flag as they were, and says what was cancelled.
TEST_F(ShellLoaded, CancelKeysAtTheUnsavedChangeQuestionStopTheCommand) {
  struct Command {
    std::uint8_t key;
    const char* cancelled;
  };
  constexpr Command kCommands[] = {
      {keys::kF3, "Quit cancelled"},
      {keys::kF1, "Clear cancelled"},
      {keys::kF2, "Clear cancelled"},
      {keys::kF5, "Load COM operation cancelled"},
      {keys::kF7, "Load TABLE operation cancelled"},
  };
  const Key kAnswers[] = {K(keys::kEsc), K(keys::kCtrlC), X(keys::kF3), K(keys::kEnter)};
  for (const Command& command : kCommands) {
    for (const Key& answer : kAnswers) {
      SCOPED_TRACE(std::string(command.cancelled) + ", answer " + std::to_string(answer.code));
      ConfiguratorState state;
      SnapshotConsole console;
      console.PressExtended(keys::kDown).Type("E").PressExtended(command.key);
      testing::Script(console, {answer, K(' ')});
      // Then F3 asks again, and N quits without saving.
      console.PressExtended(keys::kF3).Press('N');
      EXPECT_EQ(RunConfigurator(state, console, {"FIRST"}), EditorExitCode::Quit);
      EXPECT_EQ(console.KeystrokesLeft(), 0u);

      ASSERT_GE(console.shots.size(), 5u);
      const testing::Snapshot& message = console.shots[console.shots.size() - 3];
      EXPECT_EQ(message.Row(12), PadTo(kMessageRow + command.cancelled + " \xB3", 80));
      const testing::Snapshot& grid = console.shots[console.shots.size() - 2];
      for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(grid.Row(row), console.shots[2].Row(row)) << "row " << row;
      EXPECT_EQ(grid.cursorCol, 13) << "on entry 1's high hex digit, where the edit left it";
      EXPECT_EQ(grid.cursorRow, 8);
      EXPECT_EQ(state.document.fileName, "FIRST.COM");
      EXPECT_EQ(state.document.contents.table[0], 0x0E);
      EXPECT_TRUE(state.document.tableChanged);
    }
  }
}

// The name and version first, the authorship and the four lines on the
// terms of use, each shorter than a row.
TEST(Banner, LinesOfTheBanner) {
  const std::string banner = EditorBanner();
  EXPECT_EQ(banner, testing::kEditorBanner);
  for (std::size_t at = 0, end; (end = banner.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LT(end - at, 80u) << banner.substr(at, end - at);
}

// The layout takes the top-left 80x25 of a larger terminal, so that the work
// box's inner window and its pause stay inside the frame, and rows 1 to 24 of
// a terminal with exactly 24.
TEST(StartUp, ScreenSizeAndCursorShapeComeFromTheConsole) {
  struct Case {
    const char* name;
    int cols, rows;
    int layoutCols, layoutRows;
  };
  constexpr Case kCases[] = {
      {"the text screen", 80, 25, 80, 25},
      {"a larger terminal", 100, 30, 80, 25},
      {"exactly 24 rows", 80, 24, 80, 24},
      {"24 rows, wider", 132, 24, 80, 24},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state;
    ScriptedConsole console(c.cols, c.rows);
    console.screen().SetCursorShape(CursorShape::Block);
    console.Press(keys::kEsc).Press(' ');
    EXPECT_EQ(RunConfigurator(state, console, {}), EditorExitCode::Cancelled);
    EXPECT_EQ(state.console.screenCols, c.layoutCols);
    EXPECT_EQ(state.console.screenRows, c.layoutRows);
    EXPECT_EQ(state.console.savedCursorShape, CursorShape::Block);
    EXPECT_EQ(console.screen().CursorShape(), CursorShape::Block);
  }
}

// The file-name conversion and the glyphs read the state's code page; a state
// that main has not given another has code page 437, just as the C library's
// converter gives it.
TEST(StartUp, TheDisplayCodePageIs437UntilMainChoosesAnother) {
  const ConfiguratorState state;
  const std::optional<CodePage> converted = LoadCodePage(437);
  // An assertion, not an expectation, because the loop below dereferences the converted page.
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(state.codePage.number, 437);
  // All 256 codes are compared, control codes included, as the table built into the state has to
  // match the converter throughout.
  for (std::size_t code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(state.codePage.characters[code], converted->characters[code]);
  }
}

TEST(StartUp, OnALargerTerminalThePauseStaysInsideTheWorkBox) {
  testing::TempDir dir;
  ConfiguratorState state;
  testing::SnapshotConsole console(100, 30);
  // The listing pauses; Esc at the prompts that follow ends the run.
  console.Press(' ').Press(keys::kEsc).Press(' ').Press(keys::kEsc).Press(' ');
  EXPECT_EQ(RunConfigurator(state, console, {dir / "*.COM"}), EditorExitCode::Cancelled);
  ASSERT_FALSE(console.shots.empty());
  const testing::Snapshot& pause = console.shots[0];
  EXPECT_EQ(pause.Cells(19, 58, 73), "Hit space bar...");
  EXPECT_EQ(pause.Cells(19, 2, 2), "\xB3");
  EXPECT_EQ(pause.Cells(19, 79, 100), "\xB3" + std::string(21, ' '));
  EXPECT_EQ(pause.Cells(20, 79, 79), "\xD9");
}

}  // namespace
}  // namespace vorn
