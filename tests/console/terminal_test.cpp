// SPDX-License-Identifier: MIT
// The terminal console in a real terminal: the probe program runs in tmux,
// and the tests read what a person would see.
#include "console/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/code_page.h"
#include "tests/console/probe_notice.h"
#include "tests/support/tmux_session.h"
#include "tests/support/utf8.h"

namespace vorn {
namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

constexpr int kKeyRow = 21;
constexpr int kPidRow = 24;
const std::string kProbe = CONSOLE_PROBE_PATH;

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts the probe and waits for its first screen.
  // command is the probe's, with what goes before and after it.
  void StartProbe(const TmuxSession::Options& options = {}, const std::string& command = kProbe) {
    // No core file from the crash test.
    ASSERT_TRUE(tmux_.StartWithModeCheck("ulimit -c 0; echo shell-before; " + command, options));
    ASSERT_TRUE(tmux_.WaitForRow(kPidRow, "pid ")) << tmux_.ScreenText();
  }

  int ProbePid() { return std::atoi(tmux_.Row(kPidRow).substr(4).c_str()); }

  TmuxSession tmux_;
};

// What the glyph block's row for codes 16*high .. 16*high+15 shows.
std::string GlyphRow(int high) {
  std::string row = "    ";
  for (int low = 0; low < 16; ++low)
    testing::AppendUtf8(row, CodePage437Glyphs()[static_cast<std::size_t>(high * 16 + low)]);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// Back from the alternate screen: what the shell wrote is there again, and
// nothing of the program's screen.
void ExpectShellScreenBack(TmuxSession& tmux) {
  const std::string text = tmux.History();
  EXPECT_NE(text.find("shell-before"), std::string::npos) << text;
  EXPECT_EQ(text.find("console probe"), std::string::npos) << text;
}

// Mouse reporting is on while the probe runs and off once it has ended, as
// tmux has seen the probe ask for it.
void ExpectMouseReporting(TmuxSession& tmux, bool on) {
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}"), on ? "1" : "0");
}

TEST_F(TerminalTest, ShowsEveryCodeAsItsGlyph) {
  StartProbe();
  const std::vector<std::string> rows = tmux_.Rows();
  EXPECT_EQ(rows[0], "console probe 80x25 utf8");
  for (int high = 0; high < 16; ++high) {
    SCOPED_TRACE(high);
    EXPECT_EQ(rows[static_cast<std::size_t>(2 + high)], GlyphRow(high));
  }
  // Written out, so a fault in the table itself shows too.
  EXPECT_EQ(rows[2], "     ☺☻♥♦♣♠•◘○◙♂♀♪♫☼");
  EXPECT_EQ(rows[13], "    ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐");
  EXPECT_EQ(rows[14], "    └┴┬├─┼╞╟╚╔╩╦╠═╬╧");
  // The cursor stands after "pid NNNN" on row 24.
  const std::string pidRow = tmux_.Row(kPidRow);
  EXPECT_EQ(tmux_.Cursor(), std::make_pair(static_cast<int>(pidRow.size()) + 1, kPidRow));
}

TEST_F(TerminalTest, WithoutUtf8ShowsAsciiOnly) {
  TmuxSession::Options options;
  options.environment = {"LC_ALL=C"};
  StartProbe(options);
  const std::vector<std::string> rows = tmux_.Rows();
  EXPECT_EQ(rows[0], "console probe 80x25 ascii");
  for (int high = 0; high < 16; ++high) {
    SCOPED_TRACE(high);
    const std::string& row = rows[static_cast<std::size_t>(2 + high)];
    for (char c : row) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << row;
  }
  EXPECT_EQ(rows[6], "    @ABCDEFGHIJKLMNO");
}

TEST_F(TerminalTest, KeysReadAsTheirCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // tmux key names
    const char* text;               // or literal text
    const char* codes;              // as the probe shows them
  };
  const Case kCases[] = {
      {"F1", {"F1"}, nullptr, "ext 3B"},
      {"F10", {"F10"}, nullptr, "ext 44"},
      {"Shift+F1", {"S-F1"}, nullptr, "ext 54"},
      {"Shift+F10", {"S-F10"}, nullptr, "ext 5D"},
      {"Home", {"Home"}, nullptr, "ext 47"},
      {"End", {"End"}, nullptr, "ext 4F"},
      {"Ctrl+Home", {"C-Home"}, nullptr, "ext 77"},
      {"Ctrl+End", {"C-End"}, nullptr, "ext 75"},
      {"Ctrl+Left", {"C-Left"}, nullptr, "ext 73"},
      {"Ctrl+Right", {"C-Right"}, nullptr, "ext 74"},
      {"Up", {"Up"}, nullptr, "ext 48"},
      {"Down", {"Down"}, nullptr, "ext 50"},
      {"Left", {"Left"}, nullptr, "ext 4B"},
      {"Right", {"Right"}, nullptr, "ext 4D"},
      {"PgUp", {"PPage"}, nullptr, "ext 49"},
      {"PgDn", {"NPage"}, nullptr, "ext 51"},
      {"Ins", {"IC"}, nullptr, "ext 52"},
      {"Del", {"DC"}, nullptr, "ext 53"},
      {"Enter", {"Enter"}, nullptr, "0D"},
      {"Tab", {"Tab"}, nullptr, "09"},
      {"Backspace", {"BSpace"}, nullptr, "08"},
      {"Ctrl-H", {"C-h"}, nullptr, "08"},
      {"Ctrl-C", {"C-c"}, nullptr, "03"},
      {"Ctrl-Z", {"C-z"}, nullptr, "1A"},
      {"Ctrl-S", {"C-s"}, nullptr, "13"},
      {"Ctrl-Q", {"C-q"}, nullptr, "11"},
      {"Ctrl-backslash", {"C-\\"}, nullptr, "1C"},
      {"letter", {}, "q", "71"},
      {"a umlaut", {}, "ä", "84"},
      {"box line typed", {}, "│", "B3"},
      {"unknown sequence is one key", {}, "\x1b[99~", "ext FF"},
      {"Alt+letter is one key with no meaning", {"M-x"}, nullptr, "ext FF"},
      {"Alt+digit is one key with no meaning", {"M-5"}, nullptr, "ext FF"},
      {"Alt+Space is one key with no meaning", {"M-Space"}, nullptr, "ext FF"},
  };
  StartProbe();
  int count = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.text != nullptr ? tmux_.SendText(c.text) : tmux_.SendKeys(c.keys));
    const std::string expected = "key " + std::to_string(++count) + ": " + c.codes;
    ASSERT_TRUE(tmux_.WaitForRow(kKeyRow, expected, 3s)) << "row: " << tmux_.Row(kKeyRow);
    EXPECT_EQ(tmux_.Row(kKeyRow), expected);
  }
  // A character the code page lacks gives no key: the next one is counted on.
  ASSERT_TRUE(tmux_.SendText("€"));
  ASSERT_TRUE(tmux_.SendText("z"));
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key " + std::to_string(++count) + ": 7A", 3s))
      << tmux_.Row(kKeyRow);
  // Esc with a key right behind it: both arrive.
  ASSERT_TRUE(tmux_.SendKeys({"Escape", "F1"}));
  count += 2;
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key " + std::to_string(count) + ": ext 3B", 3s))
      << tmux_.Row(kKeyRow);
  // Esc with a control character right behind it: both arrive too.
  ASSERT_TRUE(tmux_.SendText("\x1b\r"));
  count += 2;
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key " + std::to_string(count) + ": 0D", 3s))
      << tmux_.Row(kKeyRow);
}

// The screen description has no Ctrl+Home and the like; the xterm strings
// that tmux sends for them are bound at start.
TEST_F(TerminalTest, CtrlKeysWhereTheTerminalDescriptionLacksThem) {
  ASSERT_TRUE(tmux_.StartWithModeCheck("TERM=screen " + kProbe));
  ASSERT_TRUE(tmux_.WaitForRow(kPidRow, "pid ")) << tmux_.ScreenText();
  struct Case {
    const char* key;
    const char* codes;
  };
  constexpr Case kCases[] = {{"C-Home", "ext 77"},
                             {"C-End", "ext 75"},
                             {"C-Left", "ext 73"},
                             {"C-Right", "ext 74"},
                             {"Home", "ext 47"}};
  int count = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(tmux_.SendKeys({c.key}));
    const std::string expected = "key " + std::to_string(++count) + ": " + c.codes;
    EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, expected, 3s)) << "row: " << tmux_.Row(kKeyRow);
  }
}

// The keypad's keys and the Find and Select keys as a terminal description
// names them (xterm's keypad in application mode, rxvt's editing keys) are
// the keys they stand for.
TEST_F(TerminalTest, KeypadAndEditingKeysOfTheirOwnTerminalDescriptions) {
  struct Case {
    const char* term;
    const char* bytes;  // what that terminal sends
    const char* codes;
  };
  constexpr Case kCases[] = {
      {"xterm-256color", "\x1bOw", "ext 47"},  // keypad upper left (ka1): Home
      {"xterm-256color", "\x1bOq", "ext 4F"},  // keypad lower left (kc1): End
      {"xterm-256color", "\x1bOy", "ext 49"},  // keypad upper right (ka3): PgUp
      {"xterm-256color", "\x1bOs", "ext 51"},  // keypad lower right (kc3): PgDn
      {"rxvt-unicode", "\x1b[1~", "ext 47"},   // Find (kfnd): Home
      {"rxvt-unicode", "\x1b[4~", "ext 4F"},   // Select (kslt): End
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.term) + " " + (c.bytes + 1));
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(std::string("TERM=") + c.term + " " + kProbe));
    ASSERT_TRUE(tmux.WaitForRow(kPidRow, "pid ")) << tmux.ScreenText();
    ASSERT_TRUE(tmux.SendBytes(c.bytes));
    const std::string expected = std::string("key 1: ") + c.codes;
    EXPECT_TRUE(tmux.WaitForRow(kKeyRow, expected, 3s)) << "row: " << tmux.Row(kKeyRow);
    EXPECT_EQ(tmux.Row(kKeyRow), expected);
  }
}

// A key that has arrived while the terminal then shrinks below the smallest
// size waits, whole, behind the notice: it acts on nothing the user cannot
// see, a program that looks for keys while busy does not find it there, and
// once the terminal has grown it is read as the one key it is. The look that
// draws the notice ends before the probe heeds SIGUSR1, so row 22 then holds
// what a look behind the notice found.
TEST_F(TerminalTest, AKeyThatArrivedBeforeTheTerminalShrankWaitsUntilItGrows) {
  StartProbe();
  const int pid = ProbePid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(tmux_.SendKeys({"P"}));
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow, "key 1: 50")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.SendKeys({"F1"}));
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow + 1, "peeked")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.Resize(78, 22));
  const std::string notice = testing::ProbeTooSmallNotice(78, 22);
  ASSERT_TRUE(tmux_.WaitForRow(1, notice)) << tmux_.ScreenText();
  ASSERT_EQ(kill(pid, SIGUSR1), 0);
  ASSERT_TRUE(tmux_.SendKeys({"F2"}));  // typed while too small: dropped
  ASSERT_TRUE(tmux_.WaitForRow(1, notice)) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.Resize(80, 25));
  ASSERT_TRUE(tmux_.WaitForRow(kPidRow, "pid ")) << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key 2: ext 3B", 3s)) << "row: " << tmux_.Row(kKeyRow);
  EXPECT_EQ(tmux_.Row(kKeyRow), "key 2: ext 3B");
  EXPECT_EQ(tmux_.Row(kKeyRow + 1), "") << "a look behind the notice found the key waiting";
  ASSERT_TRUE(tmux_.SendKeys({"F4"}));
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key 3: ext 3E", 3s)) << "row: " << tmux_.Row(kKeyRow);
}

// The system call process pid is asleep in, as /proc/PID/syscall gives it
// (its number, then its arguments); empty while it runs or once it is gone.
std::vector<std::string> AsleepIn(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.size() < 2) return {};
  return fields;
}

// Whether process pid has ended (also when it waits, a zombie, for its
// parent to collect it).
bool Ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string ignored, comm, state;
  return !(stat >> ignored >> comm >> state) || state == "Z";
}

// Polls until the probe sleeps in its key wait (a poll of the terminal and
// the wake-up pipe with no time limit) or has ended.
bool WaitsForAKeyOrHasEnded(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Ended(pid)) return true;
    const std::vector<std::string> call = AsleepIn(pid);
    // poll(fds, 2, -1), the -1 as the int it is; or ppoll with no time.
    const bool poll = call.size() >= 4 && call[0] == "7" && call[2] == "0x2" &&
                      (call[3] == "0xffffffff" || call[3] == "0xffffffffffffffff");
    const bool ppoll = call.size() >= 4 && call[0] == "271" && call[2] == "0x2" && call[3] == "0x0";
    if (poll || ppoll) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A key that arrived before the terminal shrank is not read while the
// notice shows: F3, which ends the probe, ends it only once the screen can
// be seen again. Looked at once the probe is back in its key wait, past the
// point where it would have taken the key.
TEST_F(TerminalTest, AKeyWaitingWhileTheNoticeShowsIsNotReadBehindIt) {
  StartProbe();
  const int pid = ProbePid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(tmux_.SendKeys({"P"}));
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow, "key 1: 50")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.SendKeys({"F3"}));
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow + 1, "peeked")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.Resize(78, 22));
  ASSERT_TRUE(tmux_.WaitForRow(1, "Terminal is 78x22; console_probe needs 80x24."))
      << tmux_.ScreenText();
  const std::string notice = tmux_.Row(1);
  ASSERT_EQ(kill(pid, SIGUSR1), 0);
  ASSERT_TRUE(WaitsForAKeyOrHasEnded(pid)) << AsleepIn(pid).size();
  EXPECT_FALSE(Ended(pid)) << "F3 was read behind the notice";
  EXPECT_EQ(tmux_.Row(1), notice) << "the notice still shows";
  ASSERT_TRUE(tmux_.Resize(80, 25));
  EXPECT_EQ(tmux_.WaitForExit(), 0) << tmux_.LastPaneState();
}

TEST_F(TerminalTest, EscapeArrivesQuickly) {
  StartProbe();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(tmux_.SendKeys({"Escape"}));
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow, "key 1: 1B", 3s));
  // A terminal library waits a full second by default for more of a sequence.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms);
}

TEST_F(TerminalTest, F3EndsAndRestoresTheTerminal) {
  StartProbe();
  ASSERT_TRUE(tmux_.SendKeys({"IC"}));  // a block cursor, to be reset at the end
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow, "key 1:"));
  ExpectMouseReporting(tmux_, true);
  ASSERT_TRUE(tmux_.SendKeys({"F3"}));
  EXPECT_EQ(tmux_.WaitForExit(), 0);
  std::string detail;
  EXPECT_TRUE(tmux_.ModesRestored(&detail)) << detail;
  ExpectMouseReporting(tmux_, false);
  // Back from the alternate screen: what the shell wrote is there again.
  ExpectShellScreenBack(tmux_);
}

TEST_F(TerminalTest, SignalsActAsCtrlBreak) {
  const int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  for (int sig : kSignals) {
    SCOPED_TRACE(sig);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.StartWithModeCheck("echo shell-before; " + kProbe));
    ASSERT_TRUE(tmux.WaitForRow(kPidRow, "pid "));
    const int pid = std::atoi(tmux.Row(kPidRow).substr(4).c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    EXPECT_EQ(tmux.WaitForExit(), 255) << tmux.LastPaneState() << tmux.History();
    std::string detail;
    EXPECT_TRUE(tmux.ModesRestored(&detail)) << detail;
    ExpectShellScreenBack(tmux);
  }
}

// A program stuck outside the key wait never reaches the point where a
// break is acted on; a second break ends it all the same.
TEST_F(TerminalTest, SecondSignalEndsAProgramStuckOutsideTheKeyWait) {
  StartProbe();
  const int pid = ProbePid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(tmux_.SendKeys({"W"}));
  ASSERT_TRUE(tmux_.WaitForRow(kKeyRow + 1, "waiting")) << tmux_.ScreenText();
  ExpectMouseReporting(tmux_, true);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  EXPECT_EQ(tmux_.WaitForExit(), 255) << tmux_.LastPaneState() << tmux_.History();
  std::string detail;
  EXPECT_TRUE(tmux_.ModesRestored(&detail)) << detail;
  ExpectMouseReporting(tmux_, false);
  ExpectShellScreenBack(tmux_);
}

TEST_F(TerminalTest, CrashRestoresTheTerminal) {
  StartProbe();
  ExpectMouseReporting(tmux_, true);
  ASSERT_EQ(kill(ProbePid(), SIGSEGV), 0);
  EXPECT_EQ(tmux_.WaitForExit(), 128 + SIGSEGV);
  std::string detail;
  EXPECT_TRUE(tmux_.ModesRestored(&detail)) << detail;
  ExpectMouseReporting(tmux_, false);
  ExpectShellScreenBack(tmux_);
}

// Clicks and the wheel in the form that the terminal description asks for:
// X10 for tmux-256color, SGR for xterm-256color, where a column beyond 223
// is within reach. A release is no event, and the key after it is key 4.
TEST_F(TerminalTest, MouseReportsInTheFormTheTerminalTypeAsksFor) {
  struct Case {
    const char* term;
    int cols;
    const char* sgr;  // the form tmux has seen the probe ask for
    int farCol;       // the click furthest right
  };
  const Case kCases[] = {{"tmux-256color", 100, "0", 100}, {"xterm-256color", 240, "1", 240}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.term);
    TmuxSession tmux;
    TmuxSession::Options options;
    options.cols = c.cols;
    ASSERT_TRUE(tmux.StartWithModeCheck(std::string("TERM=") + c.term + " " + kProbe, options));
    ASSERT_TRUE(tmux.WaitForRow(kPidRow, "pid ")) << tmux.ScreenText();
    ExpectMouseReporting(tmux, true);
    EXPECT_EQ(tmux.Format("#{mouse_sgr_flag}"), c.sgr);
    ASSERT_TRUE(tmux.SendMouse(0, 10, 7));
    EXPECT_TRUE(tmux.WaitForRow(kKeyRow, "key 1: mouse click 10 7", 3s)) << tmux.Row(kKeyRow);
    ASSERT_TRUE(tmux.SendMouse(65, 40, 25));
    EXPECT_TRUE(tmux.WaitForRow(kKeyRow, "key 2: mouse wheel down 40 25", 3s)) << tmux.Row(kKeyRow);
    ASSERT_TRUE(tmux.SendMouse(64, 1, 1));
    EXPECT_TRUE(tmux.WaitForRow(kKeyRow, "key 3: mouse wheel up 1 1", 3s)) << tmux.Row(kKeyRow);
    ASSERT_TRUE(tmux.SendMouse(0, c.farCol, 24));
    EXPECT_TRUE(
        tmux.WaitForRow(kKeyRow, "key 4: mouse click " + std::to_string(c.farCol) + " 24", 3s))
        << tmux.Row(kKeyRow);
    ASSERT_TRUE(tmux.SendText("q"));
    EXPECT_TRUE(tmux.WaitForRow(kKeyRow, "key 5: 71", 3s)) << tmux.Row(kKeyRow);
    ASSERT_TRUE(tmux.SendKeys({"F3"}));
    EXPECT_EQ(tmux.WaitForExit(), 0);
    ExpectMouseReporting(tmux, false);
  }
}

// Without the mouse, the terminal keeps it: reporting is never turned on.
TEST_F(TerminalTest, WithoutTheMouseReportingStaysOff) {
  StartProbe({}, kProbe + " --no-mouse");
  ExpectMouseReporting(tmux_, false);
  EXPECT_FALSE(tmux_.SendMouse(0, 10, 7)) << "a terminal sends no reports now";
  ASSERT_TRUE(tmux_.SendKeys({"F3"}));
  EXPECT_EQ(tmux_.WaitForExit(), 0);
  ExpectMouseReporting(tmux_, false);
}

TEST_F(TerminalTest, TooSmallShowsNoticeAndGrowingRedraws) {
  StartProbe();
  ASSERT_TRUE(tmux_.Resize(60, 20));
  // Broken at a blank where the row is too narrow for it.
  ASSERT_TRUE(tmux_.WaitForRow(1, "Terminal is 60x20; console_probe needs 80x24. Resize, or"))
      << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(1), "Terminal is 60x20; console_probe needs 80x24. Resize, or");
  EXPECT_EQ(tmux_.Row(2), "press Ctrl-C to quit.");
  EXPECT_EQ(tmux_.ScreenText().find("pid"), std::string::npos);
  // Keys other than the two ways out are dropped while it shows.
  ASSERT_TRUE(tmux_.SendKeys({"q", "F2", "Escape"}));
  // A resize while small shows the new size.
  ASSERT_TRUE(tmux_.Resize(40, 10));
  ASSERT_TRUE(tmux_.WaitForRow(1, "Terminal is 40x10; console_probe needs")) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(2), "80x24. Resize, or press Ctrl-C to quit.");
  ASSERT_TRUE(tmux_.Resize(80, 25));
  ASSERT_TRUE(tmux_.WaitForRow(kPidRow, "pid ")) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(1), "console probe 80x25 utf8");
  EXPECT_EQ(tmux_.Row(14), GlyphRow(11));
  EXPECT_EQ(tmux_.Row(kKeyRow), "") << "no key typed while small arrived";
  // Keys work again after the redraw.
  ASSERT_TRUE(tmux_.SendKeys({"F2"}));
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key 1: ext 3C"));
}

TEST_F(TerminalTest, StartsSmallAndWaitsForSize) {
  TmuxSession::Options options;
  options.cols = 70;
  options.rows = 24;
  ASSERT_TRUE(tmux_.StartWithModeCheck(kProbe, options));
  ASSERT_TRUE(tmux_.WaitForRow(1, "Terminal is 70x24; console_probe needs 80x24."))
      << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.Resize(100, 30));
  ASSERT_TRUE(tmux_.WaitForRow(kPidRow, "pid ")) << tmux_.ScreenText();
  // Too small at start, the model took the whole text screen.
  EXPECT_EQ(tmux_.Row(1), "console probe 80x25 utf8");
}

// While the notice shows, Ctrl-C and F3 end the program as Ctrl-Break does:
// "^C", exit code 255, the terminal as it was; at start and after a resize.
TEST_F(TerminalTest, CtrlCAndF3LeaveTheNotice) {
  struct Case {
    const char* name;
    bool atStart;
    const char* key;
  };
  constexpr Case kCases[] = {
      {"Ctrl-C at start", true, "C-c"},
      {"F3 at start", true, "F3"},
      {"Ctrl-C after a resize", false, "C-c"},
      {"F3 after a resize", false, "F3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TmuxSession tmux;
    TmuxSession::Options options;
    if (c.atStart) {
      options.cols = 78;
      options.rows = 22;
    }
    ASSERT_TRUE(tmux.StartWithModeCheck("echo shell-before; " + kProbe, options));
    if (!c.atStart) {
      ASSERT_TRUE(tmux.WaitForRow(kPidRow, "pid ")) << tmux.ScreenText();
      ASSERT_TRUE(tmux.Resize(78, 22));
    }
    const std::string notice = testing::ProbeTooSmallNotice(78, 22);
    ASSERT_TRUE(tmux.WaitForRow(1, notice)) << tmux.ScreenText();
    EXPECT_EQ(tmux.Row(1),
              "Terminal is 78x22; console_probe needs 80x24. Resize, or press Ctrl-C to quit.");
    ASSERT_TRUE(tmux.SendKeys({c.key}));
    EXPECT_EQ(tmux.WaitForExit(), 255) << tmux.LastPaneState();
    EXPECT_TRUE(tmux.ModesRestored());
    ExpectShellScreenBack(tmux);
  }
}

// The Screen is the terminal's size at start, but never less than the text
// screen: a row of it that the terminal has no room for is drawn all the same,
// and shows once the terminal grows.
TEST(ScreenSizeTest, AtLeastTheTextScreen) {
  struct Case {
    const char* name;
    int cols, rows;
    ScreenSize screen;
  };
  constexpr Case kCases[] = {
      {"the text screen", 80, 25, {80, 25}},  {"one row fewer", 80, 24, {80, 25}},
      {"too small", 78, 22, {80, 25}},        {"larger", 132, 43, {132, 43}},
      {"wide and short", 200, 24, {200, 25}}, {"beyond 255", 300, 300, {255, 255}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScreenSizeAtStart(c.cols, c.rows), c.screen);
  }
}

// The notice comes exactly when the terminal is one column or one row short
// of the smallest size, at start and after a resize.
TEST_F(TerminalTest, TooSmallNoticeAtTheExactBoundaries) {
  struct Case {
    const char* name;
    int cols;
    int rows;
    bool notice;
  };
  constexpr Case kSmallest = {"the smallest size", kSmallestTerminalCols, kSmallestTerminalRows,
                              false};
  constexpr Case kCases[] = {
      {"one column short", kSmallestTerminalCols - 1, kSmallestTerminalRows, true},
      {"one row short", kSmallestTerminalCols, kSmallestTerminalRows - 1, true},
      kSmallest,
  };
  static_assert(kSmallestTerminalCols == 80 && kSmallestTerminalRows == 24);
  const auto expectShows = [](TmuxSession& tmux, const Case& c, const std::string& title) {
    if (c.notice) {
      const std::string notice = testing::ProbeTooSmallNotice(c.cols, c.rows);
      ASSERT_TRUE(tmux.WaitForRow(1, notice)) << tmux.ScreenText();
      EXPECT_EQ(tmux.Row(1), notice);
      EXPECT_EQ(tmux.ScreenText().find("pid"), std::string::npos) << tmux.ScreenText();
    } else {
      ASSERT_TRUE(tmux.WaitForRow(kPidRow, "pid ")) << tmux.ScreenText();
      EXPECT_EQ(tmux.Row(1), title);
    }
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("at start: ") + c.name);
    TmuxSession tmux;
    TmuxSession::Options options;
    options.cols = c.cols;
    options.rows = c.rows;
    ASSERT_TRUE(tmux.StartWithModeCheck(kProbe, options));
    expectShows(tmux, c, "console probe 80x25 utf8");
  }
  // One session (started at 80x25) through every boundary, back to the
  // smallest size each time so that each notice is a new one.
  StartProbe();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("after a resize: ") + c.name);
    ASSERT_TRUE(tmux_.Resize(c.cols, c.rows));
    expectShows(tmux_, c, "console probe 80x25 utf8");
    ASSERT_TRUE(tmux_.Resize(kSmallestTerminalCols, kSmallestTerminalRows));
    expectShows(tmux_, kSmallest, "console probe 80x25 utf8");
  }
}

// A display code page other than 437: the upper half in its glyphs (a code
// it leaves undefined in code page 437's), the lower half and the frames as
// in code page 437, typed characters as their codes in the page.
TEST_F(TerminalTest, AnotherDisplayCodePage) {
  StartProbe({}, kProbe + " --cyrillic");
  const std::vector<std::string> rows = tmux_.Rows();
  EXPECT_EQ(rows[2], GlyphRow(0)) << "the PC's glyphs below 0x20";
  EXPECT_EQ(rows[9], GlyphRow(7)) << "ASCII and the house";
  EXPECT_EQ(rows[10], "    АБВГДЕЖЗИЙКЛМНОП");
  EXPECT_EQ(rows[12], "    абвгдежзийклмноп");
  EXPECT_EQ(rows[13], "    рстуфхцчшщъыьэюя") << "where code page 437 has box lines";
  EXPECT_EQ(rows[17], GlyphRow(15)) << "undefined codes show their code page 437 glyphs";
  EXPECT_EQ(rows[19], "    ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐") << "frame cells";
  struct Case {
    const char* text;
    const char* codes;
  };
  constexpr Case kCases[] = {{"Ж", "86"}, {"я", "BF"}, {"q", "71"}, {"☺", "01"}};
  int count = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(tmux_.SendText(c.text));
    const std::string expected = "key " + std::to_string(++count) + ": " + c.codes;
    EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, expected, 3s)) << tmux_.Row(kKeyRow);
  }
  // Characters of code page 437 that this page lacks give no key, nor does
  // one shown only in place of an undefined code (0xF0 is ≡ in 437).
  ASSERT_TRUE(tmux_.SendText("Ç╡≡z"));
  EXPECT_TRUE(tmux_.WaitForRow(kKeyRow, "key " + std::to_string(++count) + ": 7A", 3s))
      << tmux_.Row(kKeyRow);
}

TEST_F(TerminalTest, LargerTerminalGivesLargerScreen) {
  TmuxSession::Options options;
  options.cols = 100;
  options.rows = 30;
  StartProbe(options);
  EXPECT_EQ(tmux_.Row(1), "console probe 100x30 utf8");
}

TEST_F(TerminalTest, RefusesWhatIsNotATerminal) {
  struct Case {
    const char* name;
    std::string command;
    const char* message;
  };
  const Case kCases[] = {
      {"input from a file", kProbe + " < /dev/null",
       "console_probe: standard input and output must be a terminal"},
      {"unknown terminal type", "TERM=vorn-no-such-terminal " + kProbe,
       "console_probe: cannot use the terminal type \"vorn-no-such-terminal\""},
      {"terminal that cannot place the cursor", "TERM=dumb " + kProbe,
       "console_probe: the terminal type \"dumb\" cannot place the cursor"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.StartWithModeCheck(c.command));
    EXPECT_EQ(tmux.WaitForExit(), 1) << tmux.LastPaneState() << tmux.History();
    EXPECT_NE(tmux.History().find(c.message), std::string::npos) << tmux.History();
    EXPECT_TRUE(tmux.ModesRestored());
  }
}

}  // namespace

// The probe on a pseudo-terminal of its own, to see the very bytes it sends.
class PtyProbe {
 public:
  bool Start(const char* term, const char* lang = "C.UTF-8") {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      setenv("LANG", lang, 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      execl(kProbe.c_str(), kProbe.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return true;
  }
  ~PtyProbe() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  // Waits for text in what the probe wrote since the last Send.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (output_.find(text, from_) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd = {master_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return output_.find(text, from_) != std::string::npos;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void Send(std::string_view keys) {
    from_ = output_.size();
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads on until the probe has ended; its exit status, -1 when it had to
  // be killed.
  int Wait(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
      WaitFor("\x01none", 50ms);  // keeps reading, so the probe never blocks on output
      if (waitpid(pid_, &status, WNOHANG) == pid_) break;
      if (std::chrono::steady_clock::now() >= deadline) return -1;
    }
    reaped_ = true;
    WaitFor("\x01none", 50ms);  // what was still on its way
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Since() const { return output_.substr(from_); }
  pid_t Pid() const { return pid_; }
  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::size_t from_ = 0;
};

// Sequences of the xterm-256color description.
TEST(TerminalPtyTest, CursorShapesBellsAndReset) {
  PtyProbe probe;
  ASSERT_TRUE(probe.Start("xterm-256color"));
  ASSERT_TRUE(probe.WaitFor("pid "));
  struct Step {
    const char* name;
    const char* keys;
    const char* expected;
  };
  constexpr Step kSteps[] = {
      {"Ins: block cursor", "\x1b[2~", "\x1b[2 q"},
      {"Ins again: the terminal's own cursor", "\x1b[2~", "\x1b[0 q"},
      {"Ins: block again", "\x1b[2~", "\x1b[2 q"},
      {"a bell written to the screen rings", "B", "\a"},
      {"a character the code page lacks rings", "\xE2\x82\xAC", "\a"},
      {"hidden shape hides the cursor", "H", "\x1b[?25l"},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    probe.Send(step.keys);
    EXPECT_TRUE(probe.WaitFor(step.expected)) << probe.Since();
  }
  probe.Send("\x1bOR");  // F3
  EXPECT_EQ(probe.Wait(), 0);
  const std::string end = probe.Since();
  EXPECT_NE(end.find("\x1b[?1049l"), std::string::npos) << "back from the alternate screen";
  EXPECT_NE(end.find("\x1b[0 q"), std::string::npos) << "the block cursor reset";
  EXPECT_NE(end.find("\x1b[?25h"), std::string::npos) << "the cursor shown again";
}

// A break shows "^C" and a line break at the cursor before the program
// ends and the screen goes.
TEST(TerminalPtyTest, ABreakShowsCaretCBeforeTheEnd) {
  PtyProbe probe;
  ASSERT_TRUE(probe.Start("xterm-256color"));
  ASSERT_TRUE(probe.WaitFor("pid "));
  ASSERT_TRUE(probe.WaitFor("\xE2\x96\x80"));  // the glyph of 0xDF, drawn late in the block
  probe.Send("");                              // what comes from here on
  ASSERT_EQ(kill(probe.Pid(), SIGTERM), 0);
  EXPECT_EQ(probe.Wait(), 255);
  const std::string end = probe.Since();
  const std::size_t caret = end.find("^C");
  ASSERT_NE(caret, std::string::npos) << end;
  EXPECT_LT(caret, end.find("\x1b[?1049l")) << "shown before the screen goes";
}

// No byte of a cell reaches the terminal as it is: the output is UTF-8 text
// and escape sequences, with no other control character.
TEST(TerminalPtyTest, OutputHoldsNoRawControlCodes) {
  PtyProbe probe;
  ASSERT_TRUE(probe.Start("xterm-256color"));
  ASSERT_TRUE(probe.WaitFor("pid "));
  ASSERT_TRUE(probe.WaitFor("\xE2\x96\x80"));  // the glyph of 0xDF, drawn late in the block
  const std::string& out = probe.Output();
  std::size_t pos = 0;
  while (pos < out.size()) {
    const std::size_t at = pos;
    auto ch = testing::DecodeUtf8(out, pos);
    ASSERT_TRUE(ch.has_value()) << "not UTF-8 at byte " << at;
    const char32_t c = *ch;
    const bool allowed = c == 0x1B || c == '\r' || c == '\n' || c == '\b' || c == '\t' ||
                         (c >= 0x20 && c < 0x7F) || c >= 0xA0;
    EXPECT_TRUE(allowed) << "code point " << static_cast<unsigned>(c) << " at byte " << at;
  }
}

// Without UTF-8 the box glyphs are drawn with the terminal's line-drawing
// set: the xterm letters between its switch in (ESC ( 0) and out (ESC ( B).
TEST(TerminalPtyTest, WithoutUtf8BoxGlyphsUseLineDrawing) {
  PtyProbe probe;
  ASSERT_TRUE(probe.Start("xterm-256color", "C"));
  ASSERT_TRUE(probe.WaitFor("pid "));
  struct Case {
    const char* name;
    const char* letters;
  };
  constexpr Case kCases[] = {
      {"codes 0xB0..0xBF", "aaaxuuukkuxkjjjk"},
      {"codes 0xC0..0xCF", "mvwtqnttmlvwtqnv"},
  };
  const std::string& out = probe.Output();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::size_t at = out.find(c.letters);
    ASSERT_NE(at, std::string::npos) << out;
    const std::size_t in = out.rfind("\x1b(0", at);
    ASSERT_NE(in, std::string::npos);
    const std::size_t outOf = out.rfind("\x1b(B", at);
    EXPECT_TRUE(outOf == std::string::npos || outOf < in) << out.substr(in, at - in);
  }
}

// Needs no tmux: standard output into a file.
TEST(TerminalOpenTest, OutputToAFileFails) {
  const std::string err = std::string(VORN_BINARY_DIR) + "/console_probe_stderr.txt";
  const std::string command = kProbe + " < /dev/null > /dev/null 2> '" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "console_probe: standard input and output must be a terminal\n");
}

}  // namespace vorn
