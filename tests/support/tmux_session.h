// SPDX-License-Identifier: MIT
// A program running in a real terminal for end-to-end tests: a private tmux
// server (its own socket, no configuration file) with one 80x25 pane, keys
// sent with send-keys, the screen read with capture-pane. Everything that
// waits polls the pane until the awaited state shows or the time is up.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::e2e {

struct CommandResult {
  int status = -1;     // exit status, or -1 when it could not run or was killed
  std::string output;  // standard output
};

// Runs a program (no shell) with the environment tmux tests use.
CommandResult RunCommand(const std::vector<std::string>& args);

// Whether a tmux program can be run at all.
bool TmuxAvailable();

inline constexpr std::chrono::milliseconds kDefaultWait{10000};

class TmuxSession {
 public:
  struct Options {
    int cols = 80;
    int rows = 25;
    std::string workingDirectory;          // empty: the test's own
    std::vector<std::string> environment;  // "NAME=value", after LANG=C.UTF-8
  };

  TmuxSession();
  // Kills what runs in the pane (every process of its terminal session) and
  // the server; removes its socket and the temporary folder.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts a shell command (run by /bin/sh) in the pane; TERM is
  // tmux-256color, the pane stays after the program ends.
  bool Start(const std::string& command, const Options& options);
  bool Start(const std::string& command) { return Start(command, Options{}); }
  // The same, with the terminal's modes (stty -g) saved before the command
  // and after it; the pane's exit status is the command's.
  bool StartWithModeCheck(const std::string& command, const Options& options);
  bool StartWithModeCheck(const std::string& command) {
    return StartWithModeCheck(command, Options{});
  }
  // After a StartWithModeCheck run has ended: whether the modes after equal
  // those before; detail says what differed.
  bool ModesRestored(std::string* detail = nullptr) const;

  // Keys by tmux's names ("F3", "Home", "C-Home", "Escape", "Enter", "C-c")
  // or single characters; SendText sends text literally (UTF-8).
  bool SendKeys(const std::vector<std::string>& keys);
  bool SendText(std::string_view text);
  // Bytes to the program exactly as given, as a terminal sends them.
  bool SendBytes(std::string_view bytes);
  // A mouse report as a terminal sends it for a 1-based cell, in the form the
  // program has asked for: SGR (mode 1006) or else the X10 form. Button 0 is
  // the main one, pressed and released; 64 and 65 are the wheel turned up
  // and down (no release). Sends nothing, and gives false, while the program
  // has not asked for mouse reports.
  bool SendMouse(int button, int col, int row);

  // A tmux format expanded for the pane: "#{mouse_any_flag}" says whether the
  // program has turned mouse reporting on, "#{mouse_sgr_flag}" whether in
  // the SGR form.
  std::string Format(const std::string& format);

  // The pane as UTF-8 rows, exactly as many as the pane has; trailing blanks
  // are dropped (kept when joined is true, as capture-pane -J does).
  std::vector<std::string> Rows(bool joined = false);
  std::string Row(int row);  // 1-based
  std::string ScreenText();  // rows joined with line breaks
  std::string History();     // the scrollback and the pane, as text
  // The cursor, 1-based column and row.
  std::pair<int, int> Cursor();

  // Polls until the pane shows text (anywhere, or on the given row).
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultWait);
  bool WaitForRow(int row, std::string_view text, std::chrono::milliseconds timeout = kDefaultWait);
  bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                 std::chrono::milliseconds timeout = kDefaultWait);
  // Polls until the program in the pane has ended; its exit status (128 +
  // the signal for a program killed by one; after StartWithModeCheck, the
  // status the shell recorded). When the program has ended,
  // tmux writes a "Pane is dead" line at the bottom, which scrolls the pane
  // up one row: read what the shell left with History().
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kDefaultWait);

  bool Resize(int cols, int rows);
  int PanePid();  // the process tmux started (the shell running the command)
  // The process of the program named so that the pane's shell started; -1
  // while there is none.
  int ProgramPid(const std::string& program);
  // Polls until that program has started and is asleep waiting for a key. A message box
  // throws away the keys typed before it looks for them, and it is on the
  // screen a moment before it looks: a key sent the moment the box shows
  // could be thrown away. Asleep in a poll of the terminal, it has looked.
  bool WaitUntilWaitingForKey(const std::string& program);
  // Kills every process of the pane's terminal session (the shell and all it
  // started, also those left behind by a server that is gone) and waits
  // until they have ended.
  void EndPaneProcesses();

  // Any tmux command on this session's server; its output.
  CommandResult Tmux(const std::vector<std::string>& args);
  const std::string& SocketName() const { return name_; }
  const std::string& SocketPath() const { return socketPath_; }
  const std::string& TempDirectory() const { return tempDir_; }
  // What the last WaitForExit saw (dead:status:signal), for failure messages.
  const std::string& LastPaneState() const { return lastPaneState_; }

 private:
  std::string name_;
  std::string socketPath_;
  std::string tempDir_;
  bool started_ = false;
  int panePid_ = 0;                     // the pane's shell, which leads the pane's session
  unsigned long long paneStarted_ = 0;  // its start time
  std::string lastPaneState_;
};

}  // namespace vorn::e2e
