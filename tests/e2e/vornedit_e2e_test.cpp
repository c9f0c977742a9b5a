// SPDX-License-Identifier: MIT
// The real vornedit in a real terminal (tmux, 80x25, UTF-8): what a person
// sees of the main screen, edits, paging, a failed load, saves that a
// file-size limit fails, and every way out: exit codes, the banner on the
// normal screen, and the terminal's modes as they were before the start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/editor_banner.h"
#include "tests/support/tmux_session.h"

namespace vorn::e2e {
namespace {

const std::string kVornedit = std::string(VORN_BINARY_DIR) + "/configurator/vornedit";
const std::string kBannerFirstLine(testing::kEditorBannerFirstLine);

// A filter named GERMAN whose table maps the ASCII brackets and braces to the
// German letters of code page 437, as a national-character filter does.
std::vector<std::uint8_t> GermanImage() {
  constexpr std::size_t kHeader = 16, kDescription = 28, kName = 60, kTable = 68;
  std::vector<std::uint8_t> bytes(kTable + 256 + 32, 0x90);
  bytes[0] = 0xEB;
  bytes[1] = 0x40;
  bytes[3] = kHeader;
  const std::string signature = "VORN10", description = "German characters             ";
  const std::string name = "GERMAN  ";
  std::copy(signature.begin(), signature.end(), bytes.begin() + kHeader);
  bytes[kHeader + 6] = kDescription;
  bytes[kHeader + 7] = static_cast<std::uint8_t>(description.size());
  bytes[kHeader + 8] = kName;
  bytes[kHeader + 10] = kTable;
  bytes[kHeader + 9] = bytes[kHeader + 11] = 0;
  std::copy(description.begin(), description.end(), bytes.begin() + kDescription);
  std::copy(name.begin(), name.end(), bytes.begin() + kName);
  for (int i = 0; i < 256; ++i)
    bytes[kTable + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::array<std::pair<int, int>, 8> german = {{{0x40, 0x15},
                                                      {0x5B, 0x8E},
                                                      {0x5C, 0x99},
                                                      {0x5D, 0x9A},
                                                      {0x7B, 0x84},
                                                      {0x7C, 0x94},
                                                      {0x7D, 0x81},
                                                      {0x7E, 0xE1}}};
  for (auto [from, to] : german)
    bytes[kTable + static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
  return bytes;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Decimal numbers of entries first..first+17 as rows 3 and 9 show them,
// from column 8 on.
std::string DecimalRow(int first) {
  std::string row;
  for (int i = first; i < first + 18; ++i) {
    std::string number = std::to_string(i);
    row += std::string(3 - number.size(), ' ') + number + " ";
  }
  row.pop_back();
  return row;
}

// Polls until done, for at most ten seconds; whether it came true.
bool PollUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The system call process pid is asleep in: its number and arguments as
// /proc/PID/syscall gives them ("1 0x2 ..." for a write to standard error);
// empty while it runs, or once it is gone.
std::vector<std::string> AsleepIn(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.size() < 2) return {};
  return fields;
}

// Whether signal sig, sent to process pid, still waits to be delivered:
// once it is not, its handler has begun (and a second one sent then is a
// second signal, not merged with the first).
bool SignalWaits(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long long bit = 1ULL << (sig - 1);
  bool waits = false;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:"))
      waits = waits || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
  }
  return waits;
}

// Whether process pid has ended (a zombie that its parent has not yet
// collected has too).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string ignored, comm, state;
  return !(stat >> ignored >> comm >> state) || state == "Z";
}

// A FIFO in the test's folder that stands for a file that does not open: a
// program that opens it to read waits there until the test comes as its
// writer, and then in its read until the test lets go (an empty file).
class HeldFifo {
 public:
  explicit HeldFifo(const std::filesystem::path& path) : path_(path) {
    ok_ = ::mkfifo(path.c_str(), 0644) == 0;
  }
  ~HeldFifo() { Release(); }
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;
  bool ok() const { return ok_; }

  // Polls until a program has the FIFO open to read (before that, a writer
  // that will not wait cannot open it), and holds it as the writer.
  bool WaitForReader() {
    return PollUntil([&] {
      writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return writer_ >= 0;
    });
  }
  void Release() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  std::filesystem::path path_;
  bool ok_ = false;
  int writer_ = -1;
};

// A FIFO, already full, for a program's output: its writes wait until the
// test reads. The test holds the reading end from the start, so that a
// shell's open of the FIFO to write does not wait.
class FullFifo {
 public:
  explicit FullFifo(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0644) != 0) return;
    reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0 || writer < 0) return;
    const std::string block(4096, 'f');
    for (;;) {
      const ssize_t n = ::write(writer, block.data(), block.size());
      if (n <= 0) break;
      filler_ += static_cast<std::size_t>(n);
    }
    ok_ = errno == EAGAIN && filler_ > 0;
    ::close(writer);
  }
  ~FullFifo() {
    if (reader_ >= 0) ::close(reader_);
  }
  FullFifo(const FullFifo&) = delete;
  FullFifo& operator=(const FullFifo&) = delete;
  bool ok() const { return ok_; }

  // Reads all until every writer has gone (for at most ten seconds), and
  // gives what came after the test's own filling.
  std::string Drain() {
    std::string all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd fd = {reader_, POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(reader_, buffer, sizeof buffer);
      if (n == 0) break;
      if (n > 0) all.append(buffer, static_cast<std::size_t>(n));
    }
    return all.size() >= filler_ ? all.substr(filler_)
                                 : "<only " + std::to_string(all.size()) + " bytes>";
  }

 private:
  int reader_ = -1;
  std::size_t filler_ = 0;
  bool ok_ = false;
};

class Vornedit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed (Debian package tmux): end-to-end tests skipped";
    ASSERT_TRUE(std::filesystem::exists(kVornedit)) << kVornedit << " has not been built";
    dir_ = std::filesystem::temp_directory_path() /
           ("vornedit-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::vector<std::uint8_t> image = GermanImage();
    std::ofstream(dir_ / "GERMAN.COM", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
  }
  void TearDown() override {
    std::error_code ignored;
    // A test that failed with the folder read-only still leaves nothing.
    if (!dir_.empty()) std::filesystem::permissions(dir_, std::filesystem::perms(0755), ignored);
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  // Starts vornedit with the given arguments, the terminal modes recorded
  // before and after.
  // With limited, vornedit may make no file longer than 0 bytes (ulimit -f 0,
  // SIGXFSZ at its default, as a shell leaves it).
  // environment is put in front of the command ("TERM=xterm-256color").
  void Start(const std::string& arguments, bool limited = false,
             const std::string& environment = "") {
    TmuxSession::Options options;
    options.workingDirectory = dir_.string();
    options.cols = cols_;
    options.rows = rows_;
    const std::string statusFile = StatusFile().string();
    const std::string run = environment + " '" + kVornedit + "' " + arguments;
    ASSERT_TRUE(
        tmux_.StartWithModeCheck((limited ? "(trap - XFSZ; ulimit -f 0; exec " + run + ")" : run) +
                                     "; s=$?; echo $s > '" + statusFile + "'; (exit $s)",
                                 options));
  }

  void StartOnGerman(const std::string& environment = "", const std::string& arguments = "GERMAN") {
    Start(arguments, false, environment);
    ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  }

  bool WaitForCursor(int col, int row) {
    return tmux_.WaitUntil([&](const std::vector<std::string>&) {
      return tmux_.Cursor() == std::pair<int, int>{col, row};
    });
  }

  // Clicks on the cells of both blocks, as the terminal type asks for them
  // (sgr: the form tmux has seen vornedit ask for), and an edit where one
  // has put the cursor.
  void ClickOnTheBlocks(const std::string& term, const std::string& sgr) {
    StartOnGerman("TERM=" + term);
    EXPECT_EQ(tmux_.Format("#{mouse_any_flag}"), "1");
    EXPECT_EQ(tmux_.Format("#{mouse_sgr_flag}"), sgr);
    // Entry 5's low hex digit, then A: 0x0A.
    ASSERT_TRUE(tmux_.SendMouse(kMainButton, 30, 8));
    ASSERT_TRUE(WaitForCursor(30, 8)) << tmux_.ScreenText();
    tmux_.SendText("A");
    ASSERT_TRUE(tmux_.WaitForRow(8, "x04 x0A x06")) << tmux_.ScreenText();
    // Entry 0's hundreds digit in the decimal row.
    ASSERT_TRUE(tmux_.SendMouse(kMainButton, 8, 9));
    EXPECT_TRUE(WaitForCursor(8, 9)) << tmux_.ScreenText();
    // The blank left of entry 17's glyph: its character cell.
    ASSERT_TRUE(tmux_.SendMouse(kMainButton, 76, 7));
    EXPECT_TRUE(WaitForCursor(78, 7)) << tmux_.ScreenText();
    // Entry 1's hex cell in the From block: entry 1's character cell.
    ASSERT_TRUE(tmux_.SendMouse(kMainButton, 13, 4));
    EXPECT_TRUE(WaitForCursor(14, 7)) << tmux_.ScreenText();
    tmux_.SendKeys({"F3"});
    ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
    tmux_.SendText("N");
    ExpectEndedWith(0);
    EXPECT_EQ(tmux_.Format("#{mouse_any_flag}"), "0") << "reporting is off again";
  }

  // Started with the mouse left off: the terminal is never asked for it.
  void ExpectNoMouse(const std::string& arguments, const std::string& environment) {
    Start(arguments, false, environment);
    ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
    EXPECT_EQ(tmux_.Format("#{mouse_any_flag}"), "0");
    EXPECT_FALSE(tmux_.SendMouse(kMainButton, 30, 8)) << "the terminal sends no reports";
    tmux_.SendKeys({"F3"});
    ExpectEndedWith(0);
  }

  static constexpr int kMainButton = 0;
  static constexpr int kWheelUp = 64;
  static constexpr int kWheelDown = 65;

  void ExpectEndedWith(int code) {
    // The run has ended when the command line has written the exit status
    // and the modes after it. tmux does not always collect the status of the
    // pane's shell (it can stay a zombie), so the status comes from a file.
    const std::filesystem::path statusFile = StatusFile();
    const bool ended = tmux_.WaitUntil([&](const std::vector<std::string>&) {
      return std::filesystem::exists(statusFile) && tmux_.ModesRestored();
    });
    std::string detail;
    EXPECT_TRUE(tmux_.ModesRestored(&detail)) << detail;
    ASSERT_TRUE(ended) << tmux_.ScreenText();
    std::ifstream status(statusFile);
    int recorded = -1;
    ASSERT_TRUE(status >> recorded) << "no exit status recorded";
    EXPECT_EQ(recorded, code);
    // The banner on the normal screen, once full-screen mode has ended. The
    // line tmux writes for a dead pane scrolls the pane, so the few rows
    // above it are read as well.
    std::vector<std::string> rows;
    std::istringstream captured(
        tmux_.Tmux({"capture-pane", "-p", "-S", "-5", "-t", "main"}).output);
    for (std::string line; std::getline(captured, line);) rows.push_back(line);
    std::size_t first = 0;
    while (first < rows.size() && rows[first].find(kBannerFirstLine) == std::string::npos) ++first;
    ASSERT_LT(first, rows.size()) << tmux_.ScreenText();
    std::istringstream banner{std::string(testing::kEditorBanner)};
    std::size_t i = first;
    for (std::string line; std::getline(banner, line); ++i) {
      ASSERT_LT(i, rows.size()) << tmux_.ScreenText();
      EXPECT_EQ(rows[i], line) << "banner line " << i - first + 1;
    }
    EXPECT_EQ(tmux_.ScreenText().find("Internal name:"), std::string::npos)
        << "the editor's screen is gone";
  }

  // GERMAN.COM as F6 writes it after the edit "A" in entry 0's character cell.
  static std::vector<std::uint8_t> EditedGerman() {
    std::vector<std::uint8_t> image = GermanImage();
    image[68] = 'A';
    return image;
  }

  static std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // The files in the test's folder that the run made (the exit status aside).
  std::vector<std::string> NewFiles(const std::vector<std::string>& before = {"GERMAN.COM"}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "exit-status" && std::find(before.begin(), before.end(), name) == before.end())
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Exactly one new file, named name, holding bytes, with the permissions of
  // GERMAN.COM, and the line after the banner that says where it went.
  void ExpectKept(const std::string& name, const std::vector<std::uint8_t>& bytes,
                  bool paneAlive = true, const std::vector<std::string>& before = {"GERMAN.COM"}) {
    EXPECT_EQ(NewFiles(before), std::vector<std::string>{name});
    EXPECT_EQ(Bytes(dir_ / name), bytes);
    EXPECT_EQ(std::filesystem::status(dir_ / name).permissions(),
              std::filesystem::status(dir_ / "GERMAN.COM").permissions());
    if (paneAlive) ExpectSaidAfterTheBanner("Unsaved table written to " + name);
  }

  // The line on standard error after the banner, however the pane wrapped it.
  void ExpectSaidAfterTheBanner(const std::string& line) {
    const std::string shown =
        tmux_.Tmux({"capture-pane", "-p", "-J", "-S", "-30", "-t", "main"}).output;
    const std::size_t banner = shown.find(kBannerFirstLine);
    ASSERT_NE(banner, std::string::npos) << shown;
    EXPECT_NE(shown.find("\n" + line + "\n", banner), std::string::npos) << shown;
  }

  // Starts on GERMAN, makes the edit of EditedGerman, and waits for the key wait.
  void StartAndEdit(const std::string& environment = "", const std::string& arguments = "GERMAN") {
    StartOnGerman(environment, arguments);
    tmux_.SendText("A");
    ASSERT_TRUE(tmux_.WaitForRow(8, "x41 x01")) << tmux_.ScreenText();
    ASSERT_TRUE(WaitUntilWaitingForKey());
  }

  void SignalKeepsTheChanges(int signal) {
    StartAndEdit();
    const pid_t pid = VorneditPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal), 0);
    ExpectEndedWith(255);
    ExpectKept("GERMAN.COM.save", EditedGerman());
  }

  // Starts on GERMAN with the edit made, and has F5 load HOLD.COM, the FIFO
  // fifo: vornedit then waits in the read of a file that does not open,
  // outside the key wait, until the test lets go.
  void EditAndHoldInALoad(HeldFifo& fifo) {
    ASSERT_TRUE(fifo.ok());
    StartAndEdit();
    tmux_.SendKeys({"F5"});
    ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
    ASSERT_TRUE(WaitUntilWaitingForKey());
    tmux_.SendText("N");
    ASSERT_TRUE(tmux_.WaitForRow(15, "Name of COM file:")) << tmux_.ScreenText();
    ASSERT_TRUE(WaitUntilWaitingForKey());
    tmux_.SendKeys({"C-End"});
    tmux_.SendText("HOLD");
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(fifo.WaitForReader()) << tmux_.ScreenText();
  }

  // Sends pid a SIGHUP and waits until it has been delivered.
  static void HangUp(pid_t pid) {
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_TRUE(PollUntil([&] { return !SignalWaits(pid, SIGHUP); }));
  }

  // The dialogs a break comes in, and the ways it comes.
  enum class Dialog { BadLineMessage, OverwriteAskedAgain, ReportPause };
  enum class Ending { Sigterm, Sighup, TerminalGone, TerminalGoneWithoutTheSignal };

  // A break that comes while a dialog waits ends the run as in the grid,
  // whatever the command was doing: 255, and the changes kept as they were
  // (F7 takes nothing of the table it was reading; the question asked again
  // gives up).
  void BreakInsideADialog(Dialog dialog, Ending ending) {
    std::ofstream(dir_ / "GERMAN.TBL") << "T x41 x42\r\nQ bad line\r\n";
    // The shell that would pass the hang-up on ignores it, and stays.
    StartAndEdit(ending == Ending::TerminalGoneWithoutTheSignal ? "trap '' HUP;" : "");
    switch (dialog) {
      case Dialog::BadLineMessage:
        tmux_.SendKeys({"F7"});
        ASSERT_TRUE(tmux_.WaitForText("Table has been changed")) << tmux_.ScreenText();
        tmux_.SendKeys({"n", "Enter"});
        ASSERT_TRUE(tmux_.WaitForText("Illegal directive Q bad line")) << tmux_.ScreenText();
        break;
      case Dialog::OverwriteAskedAgain:
        tmux_.SendKeys({"F6"});
        ASSERT_TRUE(tmux_.WaitForText("Enter short description:")) << tmux_.ScreenText();
        tmux_.SendKeys({"Enter"});
        ASSERT_TRUE(tmux_.WaitForText("Enter name of com file:")) << tmux_.ScreenText();
        tmux_.SendKeys({"Enter"});
        ASSERT_TRUE(tmux_.WaitForText("already exists. Continue?")) << tmux_.ScreenText();
        ASSERT_TRUE(WaitUntilWaitingForKey());
        tmux_.SendKeys({"x"});
        break;
      case Dialog::ReportPause:
        tmux_.SendKeys({"F9"});
        ASSERT_TRUE(tmux_.WaitForText("Hit space bar...")) << tmux_.ScreenText();
        break;
    }
    ASSERT_TRUE(WaitUntilWaitingForKey());
    const pid_t pid = VorneditPid();
    ASSERT_GT(pid, 0);
    if (ending == Ending::TerminalGone || ending == Ending::TerminalGoneWithoutTheSignal) {
      tmux_.Tmux({"kill-server"});
      const bool stillRuns = !EndsSoon(pid);
      if (stillRuns) ::kill(pid, SIGKILL);
      EXPECT_FALSE(stillRuns) << "vornedit still runs after its terminal went";
    } else {
      ASSERT_EQ(::kill(pid, ending == Ending::Sigterm ? SIGTERM : SIGHUP), 0);
      ExpectEndedWith(255);
    }
    EXPECT_EQ(NewFiles({"GERMAN.COM", "GERMAN.TBL"}), std::vector<std::string>{"GERMAN.COM.save"});
    EXPECT_EQ(Bytes(dir_ / "GERMAN.COM.save"), EditedGerman());
    EXPECT_EQ(Bytes(dir_ / "GERMAN.COM"), GermanImage()) << "nothing written over";
  }

  // The vornedit process under the pane's shell.
  pid_t VorneditPid() { return tmux_.ProgramPid("vornedit"); }

  // Polls until process pid has ended, for at most ten seconds; whether it did.
  static bool EndsSoon(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ::kill(pid, 0) != 0;
  }

  bool WaitUntilWaitingForKey() { return tmux_.WaitUntilWaitingForKey("vornedit"); }

  std::filesystem::path dir_;
  // Where the command line records vornedit's exit status: the test's
  // folder, unless a test takes the right to write there away.
  std::filesystem::path statusFolder_;
  std::filesystem::path StatusFile() const {
    return (statusFolder_.empty() ? dir_ : statusFolder_) / "exit-status";
  }
  int cols_ = 80;  // the terminal's size at start
  int rows_ = 25;
  TmuxSession tmux_;
};

// Rows 1 to 24 of the main screen on GERMAN with the page at entry 0.
std::vector<std::string> MainScreenRows() {
  const std::string v = "║";
  const std::string glyphs = v + std::string(12, ' ') +
                             "☺   ☻   ♥   ♦   ♣   ♠   •   ◘   ○   ◙   ♂   ♀   ♪   ♫   ☼   ►   ◄ " +
                             v;
  const std::string decimal = v + std::string(6, ' ') + DecimalRow(0) + " " + v;
  std::vector<std::string> rows = {
      "  Internal name: GERMAN    (filter)" + std::string(26, ' ') + "German characters",
      "╓" + Repeat("─", 78) + "╖",
      decimal,
      v + "From: x00 x01 x02 x03 x04 x05 x06 x07 x08 x09 x0A x0B x0C x0D x0E x0F x10 x11 " + v,
      glyphs,
      "╟" + Repeat("─", 78) + "╢",
      glyphs,  // the identity page: To mirrors From
      v + "To:   x00 x01 x02 x03 x04 x05 x06 x07 x08 x09 x0A x0B x0C x0D x0E x0F x10 x11 " + v,
      decimal,
      "╙" + Repeat("─", 78) + "╜",
  };
  rows.resize(20);  // rows 11 to 20 empty
  rows.push_back("╔" + Repeat("═", 78) + "╗");
  rows.push_back(
      "║ F1 clear to 0    F3 quit      F5 load com   F7 load table   F9  check invert ║");
  rows.push_back(
      "║ F2 clear to id   F4 more      F6 save com   F8 save table   F10 invert table ║");
  rows.push_back("╚" + Repeat("═", 78) + "╝");
  return rows;
}

TEST_F(Vornedit, MainScreenAsAPersonSeesIt) {
  StartOnGerman();
  const std::vector<std::string> rows = tmux_.Rows();
  const std::vector<std::string> expected = MainScreenRows();
  ASSERT_EQ(rows.size(), 25u);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
  EXPECT_EQ(rows[24].substr(0, 20), "  Vornedit " VORN_VERSION "  --  ");
  EXPECT_EQ(tmux_.Cursor(), (std::pair<int, int>{10, 7}));
}

// The default size of xterm: rows 1 to 24 as on the text screen, without the
// footer; the report keeps to rows 11 to 20.
TEST_F(Vornedit, On80x24TheScreenIsRows1To24) {
  rows_ = 24;
  StartOnGerman();
  const std::vector<std::string> rows = tmux_.Rows();
  const std::vector<std::string> expected = MainScreenRows();
  ASSERT_EQ(rows.size(), 24u);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
  EXPECT_EQ(tmux_.Cursor(), (std::pair<int, int>{10, 7}));
  tmux_.SendKeys({"F9"});
  ASSERT_TRUE(tmux_.WaitForRow(19, "Hit space bar...")) << tmux_.ScreenText();
  const std::vector<std::string> report = tmux_.Rows();
  for (std::size_t i : {0u, 1u, 9u, 20u, 21u, 22u, 23u})
    EXPECT_EQ(report[i], expected[i]) << "row " << i + 1;
  EXPECT_NE(report[10].find("┌"), std::string::npos) << "the box from row 11";
  EXPECT_NE(report[19].find("└"), std::string::npos) << "to row 20";
  ASSERT_TRUE(WaitUntilWaitingForKey());
  tmux_.SendText(" ");
  ASSERT_TRUE(tmux_.WaitForRow(18, " │ No images:")) << tmux_.ScreenText();
  ASSERT_TRUE(WaitUntilWaitingForKey());
  tmux_.SendText(" ");
  ASSERT_TRUE(tmux_.WaitUntil([](const std::vector<std::string>& shown) {
    return shown[10].empty() && shown[19].empty();
  })) << tmux_.ScreenText();
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

// The footer follows the terminal's size, whatever size the editor started
// at (the parameter: its rows at start): grown to 25 rows or more the
// footer shows, shrunk to 24 it goes, and it comes back when the terminal
// grows again. The rest stays as drawn, and below row 25 nothing shows.
class VorneditFooter : public Vornedit, public ::testing::WithParamInterface<int> {};

TEST_P(VorneditFooter, FollowsTheTerminalsRows) {
  rows_ = GetParam();
  StartOnGerman();
  const std::vector<std::string> expected = MainScreenRows();
  const std::string footer = "  Vornedit " VORN_VERSION "  --  ";
  for (const int rows : {25, 24, 25, 30}) {
    SCOPED_TRACE("at 80x" + std::to_string(rows));
    ASSERT_TRUE(tmux_.Resize(80, rows));
    ASSERT_TRUE(tmux_.WaitUntil([&](const std::vector<std::string>& shown) {
      if (static_cast<int>(shown.size()) != rows) return false;
      return rows == 24 || shown[24].starts_with(footer);
    })) << tmux_.ScreenText();
    const std::vector<std::string> shown = tmux_.Rows();
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(shown[i], expected[i]) << "row " << i + 1;
    for (std::size_t i = 25; i < shown.size(); ++i)
      EXPECT_EQ(shown[i], "") << "row " << i + 1 << " is not the text screen's";
  }
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

INSTANTIATE_TEST_SUITE_P(StartedAt, VorneditFooter, ::testing::Values(24, 25),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "80x" + std::to_string(param.param);
                         });

// Below 80x24 only the notice shows, with the terminal's size; Ctrl-C there
// ends the run as Ctrl-Break does: exit code 255, the terminal as it was and
// the banner on it.
TEST_F(Vornedit, TooSmallAtStartCtrlCQuits) {
  cols_ = 78;
  rows_ = 22;
  Start("GERMAN");
  const std::string notice =
      "Terminal is 78x22; vornedit needs 80x24. Resize, or press Ctrl-C to quit.";
  ASSERT_TRUE(tmux_.WaitForRow(1, notice)) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Rows()[1], "");
  ASSERT_TRUE(WaitUntilWaitingForKey());
  tmux_.SendKeys({"C-c"});
  ExpectEndedWith(255);
}

// The notice follows the size when the terminal shrinks while the editor
// runs; F3 there is a way out too, even with a change unsaved.
TEST_F(Vornedit, TooSmallAfterAResizeF3Quits) {
  StartOnGerman();
  tmux_.SendText("A");
  ASSERT_TRUE(tmux_.WaitForRow(8, "x41 x01")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.Resize(79, 30));
  // The notice wraps at the terminal's width, between words.
  ASSERT_TRUE(tmux_.WaitForRow(2, "keep the changes in GERMAN.COM.save.")) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(1),
            "Terminal is 79x30; vornedit needs 80x24. Resize, or press Ctrl-C to quit and");
  EXPECT_EQ(tmux_.Row(2), "keep the changes in GERMAN.COM.save.");
  EXPECT_EQ(tmux_.Row(3), "");
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(255);
  ExpectKept("GERMAN.COM.save", EditedGerman());
}

// Exactly at the boundaries: one column or one row short shows the notice,
// 80x24 lays out.
TEST_F(Vornedit, TooSmallNoticeAtTheExactBoundaries) {
  struct Case {
    int cols, rows;
    bool notice;
  };
  constexpr Case kCases[] = {{79, 24, true}, {80, 23, true}, {80, 24, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    TmuxSession tmux;
    TmuxSession::Options options;
    options.workingDirectory = dir_.string();
    options.cols = c.cols;
    options.rows = c.rows;
    // The status goes to a file: tmux does not always collect the shell's.
    const std::filesystem::path statusFile =
        dir_ / ("status-" + std::to_string(c.cols) + "x" + std::to_string(c.rows));
    ASSERT_TRUE(
        tmux.Start("'" + kVornedit + "' GERMAN; echo $? > '" + statusFile.string() + "'", options));
    if (c.notice) {
      const std::string notice = "Terminal is " + std::to_string(c.cols) + "x" +
                                 std::to_string(c.rows) +
                                 "; vornedit needs 80x24. Resize, or press Ctrl-C to quit.";
      ASSERT_TRUE(tmux.WaitForRow(1, notice)) << tmux.ScreenText();
      EXPECT_EQ(tmux.ScreenText().find("Internal name"), std::string::npos);
    } else {
      ASSERT_TRUE(tmux.WaitForRow(23, "F10 invert table")) << tmux.ScreenText();
      EXPECT_EQ(tmux.Rows().back(), "╚" + Repeat("═", 78) + "╝");
    }
    // Ctrl-C in the grid would be an edit; F3 quits there.
    tmux.SendKeys({c.notice ? "C-c" : "F3"});
    ASSERT_TRUE(tmux.WaitUntil([&](const std::vector<std::string>&) {
      return std::filesystem::exists(statusFile) && std::filesystem::file_size(statusFile) > 0;
    })) << tmux.ScreenText();
    std::ifstream status(statusFile);
    int recorded = -1;
    EXPECT_TRUE(status >> recorded);
    EXPECT_EQ(recorded, c.notice ? 255 : 0);
  }
}

// --codepage 866: the upper half in Cyrillic, typed Cyrillic letters as
// their codes in that page; the frames, labels and the glyphs below 128 as
// ever.
TEST_F(Vornedit, CodePage866ShowsAndTypesItsLetters) {
  Start("--codepage 866 GERMAN");
  ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  const std::vector<std::string> expected = MainScreenRows();
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(tmux_.Rows()[i], expected[i]) << "row " << i + 1;
  // Entry 0's character cell: Ж is 0x86 in code page 866.
  tmux_.SendText("Ж");
  ASSERT_TRUE(tmux_.WaitForRow(8, "║To:   x86 x01")) << tmux_.ScreenText();
  EXPECT_TRUE(StartsWith(tmux_.Row(7), "║" + std::string(8, ' ') + "Ж   ☺")) << tmux_.Row(7);
  EXPECT_TRUE(StartsWith(tmux_.Row(9), "║" + std::string(6, ' ') + "134   1")) << tmux_.Row(9);
  // The last page: codes 238 to 255 in code page 866.
  tmux_.SendKeys({"End"});
  const std::vector<std::string> last = {"ю", "я", "Ё", "ё", "Є", "є", "Ї", "ї", "Ў",
                                         "ў", "°", "∙", "·", "√", "№", "¤", "■", "\u00A0"};
  std::string glyphs = "║" + std::string(8, ' ');
  for (const std::string& glyph : last) glyphs += glyph + "   ";
  glyphs.replace(glyphs.size() - 3, 3, " ║");
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(238))) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(5), glyphs);
  tmux_.SendKeys({"F3"});
  ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
  tmux_.SendText("N");
  ExpectEndedWith(0);
}

// --codepage 850: ø is 0x9B; the main screen's corners keep their glyphs,
// though their codes are letters in code page 850 (0xD6 is Í there).
TEST_F(Vornedit, CodePage850KeepsTheFramesAndTypesItsLetters) {
  Start("--codepage 850 GERMAN");
  ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  const std::vector<std::string> expected = MainScreenRows();
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(tmux_.Rows()[i], expected[i]) << "row " << i + 1;
  tmux_.SendText("ø");
  ASSERT_TRUE(tmux_.WaitForRow(8, "║To:   x9B x01")) << tmux_.ScreenText();
  EXPECT_TRUE(StartsWith(tmux_.Row(7), "║" + std::string(8, ' ') + "ø   ☺")) << tmux_.Row(7);
  // A letter code page 850 lacks is refused: entry 1 stays as it is.
  tmux_.SendText("Ж");
  tmux_.SendText("b");
  ASSERT_TRUE(tmux_.WaitForRow(8, "║To:   x9B x62 x02")) << tmux_.ScreenText();
  // A dialog's frame in code page 437 glyphs too, with a typed name in 850.
  tmux_.SendKeys({"F5"});
  ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
  tmux_.SendText("N");
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Name of COM file:")) << tmux_.ScreenText();
  tmux_.SendKeys({"C-End"});
  tmux_.SendText("ÆØÅ");
  ASSERT_TRUE(tmux_.WaitForText("ÆØÅ")) << tmux_.ScreenText();
  EXPECT_NE(tmux_.Row(14).find("┌"), std::string::npos) << tmux_.Row(14);
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitForText("Load COM operation cancelled")) << tmux_.ScreenText();
  ASSERT_TRUE(WaitUntilWaitingForKey());
  tmux_.SendText(" ");
  tmux_.SendKeys({"F3"});
  ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
  tmux_.SendText("N");
  ExpectEndedWith(0);
}

TEST_F(Vornedit, BundledSampleOpensAsMakeRunOpensIt) {
  const std::filesystem::path sample =
      std::filesystem::path(VORN_BINARY_DIR) / "samples" / "GERMAN.COM";
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << sample << " is not there";
  std::filesystem::copy_file(sample, dir_ / "GERMAN.COM",
                             std::filesystem::copy_options::overwrite_existing);
  Start("GERMAN.COM");
  ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  EXPECT_TRUE(StartsWith(tmux_.Row(1), "  Internal name: GERMAN    (filter) ")) << tmux_.Row(1);
  EXPECT_EQ(tmux_.Row(3), "║" + std::string(6, ' ') + DecimalRow(0) + " ║");
  EXPECT_TRUE(StartsWith(tmux_.Row(4), "║From: x00 x01 x02")) << tmux_.Row(4);
  EXPECT_TRUE(StartsWith(tmux_.Row(8), "║To:   x")) << tmux_.Row(8);
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

TEST_F(Vornedit, AnEditInEachRow) {
  StartOnGerman();
  // Character row, entry 0: A. The cursor moves on to entry 1.
  tmux_.SendText("A");
  ASSERT_TRUE(tmux_.WaitForRow(9, "║" + std::string(6, ' ') + " 65   1")) << tmux_.ScreenText();
  EXPECT_TRUE(StartsWith(tmux_.Row(8), "║To:   x41 x01")) << tmux_.Row(8);
  // Hex row, entry 1's low digit: F gives 0x0F, the sun glyph.
  tmux_.SendKeys({"Down"});
  tmux_.SendText("F");
  ASSERT_TRUE(tmux_.WaitForRow(8, "x41 x0F x02")) << tmux_.ScreenText();
  EXPECT_NE(tmux_.Row(7).find("A   ☼   ☻"), std::string::npos) << tmux_.Row(7);
  // Now on entry 2's high digit; decimal row there is the tens digit: 2 -> 92.
  tmux_.SendKeys({"Down"});
  tmux_.SendText("9");
  ASSERT_TRUE(tmux_.WaitForRow(9, " 65  15  92   3")) << tmux_.ScreenText();
  EXPECT_NE(tmux_.Row(7).find("A   ☼   \\   ♥"), std::string::npos) << tmux_.Row(7);
  EXPECT_NE(tmux_.Row(8).find("x41 x0F x5C x03"), std::string::npos);
  // On entry 2's hundreds digit, 3 would make 392: refused, nothing changes.
  // Home, sent after it, shows when every key before it has been handled.
  tmux_.SendKeys({"Left", "Left"});
  tmux_.SendText("3");
  tmux_.SendKeys({"Home"});
  ASSERT_TRUE(tmux_.WaitUntil([this](const std::vector<std::string>&) {
    return tmux_.Cursor() == std::pair<int, int>{8, 9};
  })) << tmux_.ScreenText();
  EXPECT_NE(tmux_.Row(9).find(" 65  15  92   3"), std::string::npos) << tmux_.Row(9);
  tmux_.SendKeys({"F3"});
  // Unsaved changes: the quit question, answered N.
  ASSERT_TRUE(tmux_.WaitForText("(C/T/N)")) << tmux_.ScreenText();
  tmux_.SendText("N");
  ExpectEndedWith(0);
}

TEST_F(Vornedit, PagingShowsTheGermanLettersAndBothEnds) {
  StartOnGerman();
  tmux_.SendKeys({"End"});
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(238))) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Cursor(), (std::pair<int, int>{78, 7}));
  tmux_.SendKeys({"Home"});
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(0))) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Cursor(), (std::pair<int, int>{10, 7}));
  // Six times PgDn: entry 108 comes last on the page 91..108, with [ \ ] above Ä Ö Ü.
  for (int i = 0; i < 6; ++i) tmux_.SendKeys({"NPage"});
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(91))) << tmux_.ScreenText();
  EXPECT_TRUE(StartsWith(tmux_.Row(5), "║" + std::string(8, ' ') + "[   \\   ]   ^"))
      << tmux_.Row(5);
  EXPECT_TRUE(StartsWith(tmux_.Row(7), "║" + std::string(8, ' ') + "Ä   Ö   Ü   ^"))
      << tmux_.Row(7);
  EXPECT_NE(tmux_.Row(8).find("x8E x99 x9A x5E"), std::string::npos) << tmux_.Row(8);
  EXPECT_EQ(tmux_.Cursor(), (std::pair<int, int>{78, 7}));
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

TEST_F(Vornedit, FailedLoadShowsItsMessageAndKeepsTheDocument) {
  StartOnGerman();
  tmux_.SendKeys({"F5"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "Name of COM file: GERMAN.COM")) << tmux_.ScreenText();
  tmux_.SendKeys({"C-End"});
  tmux_.SendText("NOPE");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(12, "│ File NOPE.COM not found │")) << tmux_.ScreenText();
  ASSERT_TRUE(WaitUntilWaitingForKey()) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(11), "┌" + Repeat("─", 25) + "┐");
  EXPECT_EQ(tmux_.Row(13), "└" + Repeat("─", 25) + "┘");
  tmux_.SendText(" ");
  ASSERT_TRUE(
      tmux_.WaitUntil([](const std::vector<std::string>& rows) { return rows[11].empty(); }));
  EXPECT_NE(tmux_.Row(1).find("GERMAN    (filter)"), std::string::npos);
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

// Under a file-size limit, F6 and F8 fail with their message; the old files
// stay as they were, no temporary file is left, and the program goes on.
TEST_F(Vornedit, SavesUnderAFileSizeLimitFailAndKeepTheOldFiles) {
  const std::string oldTable = "; the old table\r\n";
  std::ofstream(dir_ / "GERMAN.TBL", std::ios::binary) << oldTable;
  Start("GERMAN", true);
  ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();

  struct Save {
    const char* key;
    const char* namePrompt;
    const char* typed;  // the name prompt's field is empty after a failed F6
    const char* file;
  };
  const Save kSaves[] = {{"F6", "│ Enter name of com file: GERMAN.COM", "", "GERMAN.COM"},
                         {"F8", "│ Enter name of table file:", "GERMAN", "GERMAN.TBL"}};
  for (const Save& save : kSaves) {
    SCOPED_TRACE(save.key);
    tmux_.SendKeys({save.key});
    ASSERT_TRUE(tmux_.WaitForRow(15, "│ Enter short description: German characters"))
        << tmux_.ScreenText();
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitForRow(15, save.namePrompt)) << tmux_.ScreenText();
    if (save.typed[0] != '\0') tmux_.SendText(save.typed);
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitForText(std::string("File ") + save.file + " already exists"))
        << tmux_.ScreenText();
    tmux_.SendText("y");
    ASSERT_TRUE(tmux_.WaitForText(std::string("│ Error writing file ") + save.file + " │"))
        << tmux_.ScreenText();
    ASSERT_TRUE(WaitUntilWaitingForKey()) << tmux_.ScreenText();
    tmux_.SendText(" ");
    ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  }
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);

  const std::vector<std::uint8_t> image = GermanImage();
  std::ifstream com(dir_ / "GERMAN.COM", std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(com), {}), image);
  std::ifstream table(dir_ / "GERMAN.TBL", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(table), {}), oldTable);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GERMAN.COM", "GERMAN.TBL", "exit-status"}));
}

TEST_F(Vornedit, EscAtTheFirstPromptEndsWithCode1AndTheBanner) {
  Start("");
  ASSERT_TRUE(tmux_.WaitForRow(15, "│ Name of COM file:")) << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitForText("Load COM operation cancelled")) << tmux_.ScreenText();
  ASSERT_TRUE(WaitUntilWaitingForKey()) << tmux_.ScreenText();
  tmux_.SendText(" ");
  ExpectEndedWith(1);
}

TEST_F(Vornedit, F3EndsWithCode0AndTheBanner) {
  StartOnGerman();
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

TEST_F(Vornedit, SigtermEndsWithCode255AndRestoresTheTerminal) {
  StartOnGerman();
  // An unsaved change: Ctrl-Break's stand-in ends the run without asking.
  tmux_.SendText("A");
  ASSERT_TRUE(tmux_.WaitForRow(8, "x41 x01")) << tmux_.ScreenText();
  const pid_t pid = VorneditPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ExpectEndedWith(255);
}

// Every end without the save question keeps an unsaved change: the COM
// image F6 would write, in a new file beside the one loaded.
TEST_F(Vornedit, SigtermKeepsTheChangesInANewFile) { SignalKeepsTheChanges(SIGTERM); }
TEST_F(Vornedit, SigintKeepsTheChangesInANewFile) { SignalKeepsTheChanges(SIGINT); }
TEST_F(Vornedit, SigquitKeepsTheChangesInANewFile) { SignalKeepsTheChanges(SIGQUIT); }

TEST_F(Vornedit, CtrlCAtTheNoticeKeepsTheChangesInANewFile) {
  StartAndEdit();
  ASSERT_TRUE(tmux_.Resize(78, 22));
  ASSERT_TRUE(tmux_.WaitForText("keep the changes in GERMAN.COM.save.")) << tmux_.ScreenText();
  tmux_.SendKeys({"C-c"});
  ExpectEndedWith(255);
  ExpectKept("GERMAN.COM.save", EditedGerman());
}

// A hang-up (the terminal's server gone) leaves no terminal to write to: the
// save is made all the same, and the program ends. The hang-up comes while
// vornedit is held in the read of a file that does not open, so that every
// SIGHUP of it (the test's own, the terminal's, the kernel's) arrives while
// the first is still waiting to be acted on: none of them is a second break
// that would end the run at once, without the save.
TEST_F(Vornedit, AHangUpKeepsTheChangesInANewFile) {
  HeldFifo fifo(dir_ / "HOLD.COM");
  EditAndHoldInALoad(fifo);
  const pid_t pid = VorneditPid();
  ASSERT_GT(pid, 0);
  HangUp(pid);
  tmux_.Tmux({"kill-server"});
  HangUp(pid);
  ASSERT_FALSE(Ended(pid)) << "a repeated hang-up ended the run at once";
  fifo.Release();
  EXPECT_TRUE(EndsSoon(pid)) << "vornedit still runs after the hang-up";
  ExpectKept("GERMAN.COM.save", EditedGerman(), false, {"GERMAN.COM", "HOLD.COM"});
}

// Two SIGHUPs while the first still waits to be acted on are one hang-up:
// the run ends as for one, with the work kept and the line that says so.
TEST_F(Vornedit, TwoSighupsWhileTheFirstWaitsEndWithTheSave) {
  HeldFifo fifo(dir_ / "HOLD.COM");
  EditAndHoldInALoad(fifo);
  const pid_t pid = VorneditPid();
  ASSERT_GT(pid, 0);
  HangUp(pid);
  HangUp(pid);
  ASSERT_FALSE(Ended(pid)) << "the second SIGHUP ended the run at once";
  fifo.Release();
  ExpectEndedWith(255);
  ExpectKept("GERMAN.COM.save", EditedGerman(), true, {"GERMAN.COM", "HOLD.COM"});
}

// Once the terminal is put back the end is decided: a hang-up then (here
// while the line about the save waits to be written, standard error being
// a full FIFO) cuts off neither the banner nor the line.
TEST_F(Vornedit, AHangUpAfterTheTerminalIsPutBackCutsOffNothing) {
  FullFifo standardError(dir_ / "stderr");
  ASSERT_TRUE(standardError.ok());
  StartAndEdit("", "GERMAN 2> stderr");
  const pid_t pid = VorneditPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(PollUntil([&] {
    const std::vector<std::string> call = AsleepIn(pid);
    return call.size() >= 2 && call[0] == "1" && call[1] == "0x2";  // write(2, ...)
  })) << "vornedit does not write to standard error";
  HangUp(pid);
  EXPECT_EQ(standardError.Drain(), "Unsaved table written to GERMAN.COM.save\n");
  ExpectEndedWith(255);
  ExpectKept("GERMAN.COM.save", EditedGerman(), false, {"GERMAN.COM", "stderr"});
}

// A name with a control byte in the line after the banner: on a terminal in
// caret form (^[), which the terminal shows rather than acts on; into a
// file as the bytes it is.
TEST_F(Vornedit, AnEscInTheSavedNameShowsInCaretFormOnATerminal) {
  std::filesystem::copy_file(dir_ / "GERMAN.COM", dir_ / "G\x1bR.COM");
  StartAndEdit("", "\"$(printf 'G\\033R')\"");
  ASSERT_EQ(::kill(VorneditPid(), SIGTERM), 0);
  ExpectEndedWith(255);
  ExpectSaidAfterTheBanner("Unsaved table written to G^[R.COM.save");
  EXPECT_EQ(Bytes(dir_ / "G\x1bR.COM.save"), EditedGerman());
}

TEST_F(Vornedit, AnEscInTheSavedNameGoesIntoAFileAsItIs) {
  std::filesystem::copy_file(dir_ / "GERMAN.COM", dir_ / "G\x1bR.COM");
  StartAndEdit("", "\"$(printf 'G\\033R')\" 2> stderr.txt");
  ASSERT_EQ(::kill(VorneditPid(), SIGTERM), 0);
  ExpectEndedWith(255);
  std::ifstream in(dir_ / "stderr.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Unsaved table written to G\x1bR.COM.save\n");
  EXPECT_EQ(Bytes(dir_ / "G\x1bR.COM.save"), EditedGerman());
}

// A terminal that goes while no hang-up signal comes (the shell that would
// pass it on ignores it and stays) reads as the end of input: the program
// takes it for the hang-up it is, keeps the changes and ends, without a spin
// on the terminal that is gone.
TEST_F(Vornedit, ATerminalGoneWithoutTheSignalKeepsTheChanges) {
  StartAndEdit("trap '' HUP;");
  const pid_t pid = VorneditPid();
  ASSERT_GT(pid, 0);
  tmux_.Tmux({"kill-server"});
  const bool stillRuns = !EndsSoon(pid);
  if (stillRuns) ::kill(pid, SIGKILL);
  EXPECT_FALSE(stillRuns) << "vornedit still runs after its terminal went";
  ExpectKept("GERMAN.COM.save", EditedGerman(), false);
}

TEST_F(Vornedit, SigtermAtAMessageOfF7KeepsTheChanges) {
  BreakInsideADialog(Dialog::BadLineMessage, Ending::Sigterm);
}
TEST_F(Vornedit, SighupAtAMessageOfF7KeepsTheChanges) {
  BreakInsideADialog(Dialog::BadLineMessage, Ending::Sighup);
}
TEST_F(Vornedit, AHangUpAtAMessageOfF7KeepsTheChanges) {
  BreakInsideADialog(Dialog::BadLineMessage, Ending::TerminalGone);
}
TEST_F(Vornedit, SigtermAtTheOverwriteQuestionAskedAgainKeepsTheChanges) {
  BreakInsideADialog(Dialog::OverwriteAskedAgain, Ending::Sigterm);
}
TEST_F(Vornedit, AHangUpAtTheOverwriteQuestionAskedAgainKeepsTheChanges) {
  BreakInsideADialog(Dialog::OverwriteAskedAgain, Ending::TerminalGone);
}
TEST_F(Vornedit, ATerminalGoneAtTheOverwriteQuestionAskedAgainKeepsTheChanges) {
  BreakInsideADialog(Dialog::OverwriteAskedAgain, Ending::TerminalGoneWithoutTheSignal);
}
TEST_F(Vornedit, SighupAtAPauseOfTheReportKeepsTheChanges) {
  BreakInsideADialog(Dialog::ReportPause, Ending::Sighup);
}

// Names taken go to the next number; an existing name is never written
// through, not even a link that leads nowhere yet.
TEST_F(Vornedit, TakenNamesGoToTheNextNumberAndNoLinkIsFollowed) {
  std::ofstream(dir_ / "GERMAN.COM.save") << "an earlier save";
  std::filesystem::create_symlink(dir_ / "elsewhere", dir_ / "GERMAN.COM.save.1");
  StartAndEdit();
  ASSERT_EQ(::kill(VorneditPid(), SIGTERM), 0);
  ExpectEndedWith(255);
  EXPECT_EQ(NewFiles({"GERMAN.COM", "GERMAN.COM.save", "GERMAN.COM.save.1"}),
            std::vector<std::string>{"GERMAN.COM.save.2"});
  EXPECT_EQ(Bytes(dir_ / "GERMAN.COM.save.2"), EditedGerman());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "elsewhere"));
  std::ifstream earlier(dir_ / "GERMAN.COM.save");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier save");
  ExpectSaidAfterTheBanner("Unsaved table written to GERMAN.COM.save.2");
}

TEST_F(Vornedit, AnEndWithNothingUnsavedWritesNothing) {
  StartOnGerman();
  ASSERT_TRUE(WaitUntilWaitingForKey());
  ASSERT_EQ(::kill(VorneditPid(), SIGTERM), 0);
  ExpectEndedWith(255);
  EXPECT_EQ(NewFiles(), std::vector<std::string>{});
  EXPECT_EQ(tmux_.History().find("Unsaved table"), std::string::npos);
}

// A folder that takes no new file (here: one the user may not write to)
// sends the save to the home directory. Run as an unprivileged user, for
// whom the folder's permissions hold.
TEST_F(Vornedit, AFolderWithoutWritePermissionSendsTheSaveHome) {
  const std::filesystem::path home = dir_ / "home";
  std::filesystem::create_directories(home);
  std::string environment = "HOME='" + home.string() + "'";
  if (::geteuid() == 0) {
    constexpr int kUser = 1000;
    if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv";
    if (::chown(home.c_str(), kUser, kUser) != 0) GTEST_SKIP() << "cannot give the home away";
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    environment += " setpriv --reuid=1000 --regid=1000 --clear-groups";
  } else {
    // The command line runs as the same user: it records the status in the
    // home, which stays writable.
    statusFolder_ = home;
    std::filesystem::permissions(dir_, std::filesystem::perms(0555));
  }
  StartAndEdit(environment);
  ASSERT_EQ(::kill(VorneditPid(), SIGTERM), 0);
  ExpectEndedWith(255);
  std::filesystem::permissions(dir_, std::filesystem::perms(0755));
  EXPECT_EQ(NewFiles({"GERMAN.COM", "home"}), std::vector<std::string>{});
  EXPECT_EQ(Bytes(home / "GERMAN.COM.save"), EditedGerman());
  ExpectSaidAfterTheBanner("Unsaved table written to " + (home / "GERMAN.COM.save").string());
}

// In a terminal as well, --help, --version and a refused option print and
// end at once: the terminal is never taken over, so its modes and what it
// showed stay as they were, and no banner follows.
TEST_F(Vornedit, HelpVersionAndRefusedOptionsLeaveTheTerminalAlone) {
  struct Case {
    const char* arguments;
    int code;
    const char* shown;  // a line of what the pane shows afterwards
  };
  constexpr Case kCases[] = {
      {"--version", 0, "vornedit " VORN_VERSION},
      {"--help GERMAN", 0, "Usage: vornedit [OPTION]... [FILE[.COM]]"},
      {"--bogus", 1, "vornedit: unknown option --bogus (vornedit --help lists the options)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments);
    TmuxSession tmux;
    TmuxSession::Options options;
    options.workingDirectory = dir_.string();
    const std::filesystem::path statusFile = dir_ / "exit-status";
    std::filesystem::remove(statusFile);
    ASSERT_TRUE(tmux.StartWithModeCheck("'" + kVornedit + "' " + c.arguments +
                                            "; s=$?; echo $s > '" + statusFile.string() +
                                            "'; (exit $s)",
                                        options));
    ASSERT_TRUE(tmux.WaitUntil([&](const std::vector<std::string>&) {
      return std::filesystem::exists(statusFile) && tmux.ModesRestored();
    })) << tmux.ScreenText();
    std::ifstream status(statusFile);
    int recorded = -1;
    ASSERT_TRUE(status >> recorded);
    EXPECT_EQ(recorded, c.code);
    const std::string shown = tmux.History();
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(shown.find(kBannerFirstLine), std::string::npos) << shown;
  }
}

// --- The mouse -------------------------------------------------------------

TEST_F(Vornedit, ClicksInTheX10FormOfTmux256color) { ClickOnTheBlocks("tmux-256color", "0"); }

TEST_F(Vornedit, ClicksInTheSgrFormOfXterm256color) { ClickOnTheBlocks("xterm-256color", "1"); }

TEST_F(Vornedit, TheWheelPagesAsPgDnAndPgUp) {
  StartOnGerman();
  ASSERT_TRUE(tmux_.SendMouse(kWheelDown, 40, 15));
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(1))) << tmux_.ScreenText();
  EXPECT_TRUE(WaitForCursor(78, 7));
  ASSERT_TRUE(tmux_.SendMouse(kWheelDown, 40, 8));
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(19))) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.SendMouse(kWheelUp, 1, 1));
  ASSERT_TRUE(tmux_.WaitForRow(3, DecimalRow(18))) << tmux_.ScreenText();
  EXPECT_TRUE(WaitForCursor(10, 7));
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

// The label of F9 opens the report; a click and the wheel in its pauses are
// no key (were one taken for it, a space after them would edit entry 0 and
// F3 would ask about the change); the label of F3 ends the run.
TEST_F(Vornedit, AClickOnAKeyLabelIsThatKey) {
  StartOnGerman();
  ASSERT_TRUE(tmux_.SendMouse(kMainButton, 70, 22));
  ASSERT_TRUE(tmux_.WaitForRow(19, "Hit space bar...")) << tmux_.ScreenText();
  EXPECT_NE(tmux_.Row(12).find("Multi image: x15: x15 x40"), std::string::npos) << tmux_.Row(12);
  ASSERT_TRUE(tmux_.SendMouse(kMainButton, 40, 15));
  ASSERT_TRUE(tmux_.SendMouse(kWheelDown, 40, 15));
  tmux_.SendText(" ");
  ASSERT_TRUE(tmux_.WaitForRow(18, " │ No images:  x40 x5B")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.SendMouse(kMainButton, 70, 22)) << "on F9's label, under the box";
  tmux_.SendText(" ");
  ASSERT_TRUE(tmux_.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[11].empty() && rows[18].empty();
  })) << tmux_.ScreenText();
  EXPECT_TRUE(WaitForCursor(10, 7));
  ASSERT_TRUE(tmux_.SendMouse(kMainButton, 22, 22));
  ExpectEndedWith(0);
}

TEST_F(Vornedit, NoMouseOptionLeavesTheMouseToTheTerminal) {
  ExpectNoMouse("--no-mouse GERMAN", "");
}

TEST_F(Vornedit, MouseSettingZeroLeavesTheMouseToTheTerminal) {
  ExpectNoMouse("GERMAN", "VORNEDIT_MOUSE=0");
}

TEST(VorneditWithoutTerminal, SaysSoAndEndsWithCode1) {
  ASSERT_TRUE(std::filesystem::exists(kVornedit));
  const CommandResult result = RunCommand({kVornedit, "GERMAN"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output.find(kBannerFirstLine), std::string::npos)
      << "nothing on standard output";
}

// The menu of F4 in the work box and the overview on the whole screen, at
// the smallest terminal and at the text screen's size: each fits, and the
// main screen comes back cell for cell.
class VorneditCommands : public Vornedit, public ::testing::WithParamInterface<int> {};

TEST_P(VorneditCommands, TheMenuTheOverviewAndTheKeysFit) {
  rows_ = GetParam();
  StartOnGerman();
  const std::vector<std::string> expected = MainScreenRows();
  const auto mainScreenBack = [&] {
    EXPECT_TRUE(tmux_.WaitUntil([&](const std::vector<std::string>& shown) {
      return shown[0] == expected[0] && shown[2] == expected[2];
    })) << tmux_.ScreenText();
    const std::vector<std::string> shown = tmux_.Rows();
    for (std::size_t i = 0; i < expected.size() && i < shown.size(); ++i)
      EXPECT_EQ(shown[i], expected[i]) << "row " << i + 1;
  };

  tmux_.SendKeys({"F4"});
  ASSERT_TRUE(tmux_.WaitForRow(12, " │  G go to entry")) << tmux_.ScreenText();
  std::vector<std::string> shown = tmux_.Rows();
  EXPECT_EQ(shown[11], " │  G go to entry" + std::string(23, ' ') + "P preview text" +
                           std::string(24, ' ') + "│");
  EXPECT_EQ(shown[15], " │  R redo" + std::string(68, ' ') + "│");
  EXPECT_EQ(shown[10], " ┌" + Repeat("─", 76) + "┐");
  EXPECT_EQ(shown[19], " └" + Repeat("─", 76) + "┘");
  for (std::size_t i : {0u, 9u, 20u, 21u, 22u, 23u})
    EXPECT_EQ(shown[i], expected[i]) << "row " << i + 1;
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[11].empty();
  })) << tmux_.ScreenText();

  // The overview: the chart's cursor on entry 0, the changed entries in reverse video.
  tmux_.SendKeys({"F4"});
  ASSERT_TRUE(tmux_.WaitForRow(12, "G go to entry")) << tmux_.ScreenText();
  tmux_.SendText("o");
  ASSERT_TRUE(tmux_.WaitForRow(4, "  x00")) << tmux_.ScreenText();
  shown = tmux_.Rows();
  ASSERT_GE(shown.size(), 23u);
  EXPECT_EQ(shown[2], "       x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF");
  EXPECT_EQ(shown[8], "  x50   P   Q   R   S   T   U   V   W   X   Y   Z   Ä   Ö   Ü   ^   _");
  EXPECT_EQ(shown[18],
            "  xF0   ≡   ±   ≥   ≤   ⌠   ⌡   ÷   ≈   °   ∙   ·   √   ⁿ   ²   ■   \u00A0");
  EXPECT_EQ(shown[20], "  Entry x00 (0) maps to x00 (0)");
  EXPECT_TRUE(StartsWith(shown[22], "  Arrows move, Enter goes to the entry")) << shown[22];
  EXPECT_EQ(tmux_.Cursor(), (std::pair<int, int>{9, 4}));
  const std::vector<std::string> looks = [&] {
    const std::string text = tmux_.Tmux({"capture-pane", "-p", "-e", "-t", "main"}).output;
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      rows.push_back(text.substr(at, end - at));
    return rows;
  }();
  ASSERT_GE(looks.size(), 9u);
  EXPECT_NE(looks[8].find("\x1b[7m"), std::string::npos) << "x5B to x5D stand out: " << looks[8];
  EXPECT_EQ(looks[5].find("\x1b[7m"), std::string::npos) << "x20 to x2F do not: " << looks[5];
  tmux_.SendKeys({"Down", "Down", "Down", "Down", "Right"});
  ASSERT_TRUE(tmux_.WaitForRow(21, "Entry x41 (65) maps to x41 (65)")) << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  mainScreenBack();
  EXPECT_TRUE(WaitForCursor(10, 7)) << "the grid's cursor where it was";

  // Enter takes the grid's cursor to the chart's entry: the page moves to show it.
  tmux_.SendKeys({"F4"});
  ASSERT_TRUE(tmux_.WaitForRow(12, "G go to entry")) << tmux_.ScreenText();
  tmux_.SendText("O");
  ASSERT_TRUE(tmux_.WaitForRow(4, "  x00")) << tmux_.ScreenText();
  tmux_.SendKeys({"End", "Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(4, "From: xEE xEF")) << tmux_.ScreenText();
  EXPECT_TRUE(WaitForCursor(78, 7));

  // The keys: one screen, any key returns.
  tmux_.SendKeys({"F4"});
  ASSERT_TRUE(tmux_.WaitForRow(12, "G go to entry")) << tmux_.ScreenText();
  tmux_.SendText("?");
  ASSERT_TRUE(tmux_.WaitForRow(1, " Keys of vornedit")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.WaitForRow(23, " Any key returns to the table.")) << tmux_.ScreenText();
  ASSERT_TRUE(WaitUntilWaitingForKey());
  tmux_.SendText("x");
  ASSERT_TRUE(tmux_.WaitForRow(4, "From: xEE xEF")) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.Row(22), expected[21]);
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

INSTANTIATE_TEST_SUITE_P(At, VorneditCommands, ::testing::Values(24, 25),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "80x" + std::to_string(param.param);
                         });

// A table between two code pages: the From row in 850's glyphs, the To row
// and what is typed in 437's.
TEST_F(Vornedit, TwoCodePagesShowTheFromRowInTheFirst) {
  Start("--codepage 850:437 GERMAN");
  ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  const std::vector<std::string> expected = MainScreenRows();
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(tmux_.Rows()[i], expected[i]) << "row " << i + 1;
  // G with a 437 character: the cent sign, 0x9B in 437 and 0xBD in 850.
  tmux_.SendKeys({"F4"});
  ASSERT_TRUE(tmux_.WaitForRow(12, "G go to entry")) << tmux_.ScreenText();
  tmux_.SendText("g");
  ASSERT_TRUE(tmux_.WaitForRow(15, "Go to entry:")) << tmux_.ScreenText();
  tmux_.SendText("¢");
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForRow(4, "From: xAC")) << tmux_.ScreenText();
  // Entries 0xAC to 0xBD: the From row in 850 (0xB5 Á, 0xBD ¢), the To row,
  // the identity, in 437 (0xB5 ╡, 0xBD ╜).
  EXPECT_TRUE(StartsWith(tmux_.Row(5), "║" + std::string(8, ' ') + "¼   ¡   «   »   ░"))
      << tmux_.Row(5);
  EXPECT_NE(tmux_.Row(5).find("Á   Â   À   ©   ╣   ║   ╗   ╝   ¢ "), std::string::npos)
      << tmux_.Row(5);
  EXPECT_NE(tmux_.Row(7).find("╡   ╢   ╖   ╕   ╣   ║   ╗   ╝   ╜ "), std::string::npos)
      << tmux_.Row(7);
  EXPECT_TRUE(WaitForCursor(78, 7));
  tmux_.SendKeys({"F3"});
  ExpectEndedWith(0);
}

}  // namespace
}  // namespace vorn::e2e
