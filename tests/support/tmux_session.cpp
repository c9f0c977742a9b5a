// SPDX-License-Identifier: MIT
// The tmux harness. Every tmux call is a fork and exec of the tmux client
// against this session's private socket; nothing goes through a shell except
// the command the test asks to run in the pane.
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a program in a detached tmux session, types into its pane and reads its screen. RunCommand
// is the base: it forks, execs and gathers output, and Tmux uses it to address this session's own
// server. Start must come first and works once per object; after it the Send methods feed input,
// Rows captures the pane, and the Wait methods poll until a condition holds or the time is up. The
// program draws at its own pace, so a look at the screen after input needs a wait before it.
extern char** environ;

namespace vorn::e2e {

namespace {

// Each poll also runs tmux clients, so the real spacing between two looks is longer than this.
constexpr std::chrono::milliseconds kPollInterval{20};

// The environment of every tmux client and so of the server: UTF-8, no
// locale overrides, not nested in the tester's own tmux.
std::vector<std::string> TestEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    // LC_ALL and LC_CTYPE take precedence over LANG, so an inherited LC_ALL=C would undo the UTF-8
    // setting added at the end.
    if (entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") ||
        entry.starts_with("TMUX=") || entry.starts_with("TMUX_PANE=")) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.emplace_back("LANG=C.UTF-8");
  return env;
}

// A final newline adds no empty entry, but blank lines inside the text are kept, so that indexes
// still match screen rows.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the tmux client puts the socket of the server named name: in
// tmux-UID under $TMUX_TMPDIR, else under /tmp.
std::string SocketPathOf(const std::string& name) {
  const char* base = std::getenv("TMUX_TMPDIR");
  // An empty TMUX_TMPDIR counts as unset. For user id 1000 the server x then has its socket at
  // /tmp/tmux-1000/x.
  const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
  return folder + "/tmux-" + std::to_string(::getuid()) + "/" + name;
}

// An unreadable file gives an empty string, which ModesRestored and WaitForExit take as nothing
// recorded.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A process's session and whether it has ended (a zombie counts as ended:
// it runs no more), from /proc/PID/stat, whose second field (the command in
// parentheses) may hold blanks and parentheses of its own.
struct ProcessState {
  bool running = false;
  pid_t session = 0;
  unsigned long long started = 0;  // clock ticks after boot
};

ProcessState StateOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  ProcessState state;
  if (close == std::string::npos) return state;
  std::istringstream rest(stat.substr(close + 1));
  std::string letter;
  pid_t parent = 0;
  pid_t group = 0;
  if (!(rest >> letter >> parent >> group >> state.session)) return state;
  std::string skipped;
  for (int field = 7; field < 22; ++field) rest >> skipped;  // tty_nr .. itrealvalue
  if (!(rest >> state.started)) return state;
  state.running = letter != "Z" && letter != "X";
  return state;
}

// Every running process of the pane's terminal session: the pane's shell
// leads it, and all that the test's command started belongs to it, also
// once the shell has gone and they are left to init.
std::vector<pid_t> ProcessesOfSession(pid_t session) {
  std::vector<pid_t> pids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    const ProcessState state = StateOf(pid);
    if (state.running && state.session == session) pids.push_back(pid);
  }
  return pids;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& args) {
  CommandResult result;
  if (args.empty()) return result;
  int out[2];
  // Both pipe ends close by themselves at exec. The copy that dup2 puts on standard output does
  // not carry the flag, so that one stays open in the program.
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  std::vector<std::string> envStrings = TestEnvironment();
  std::vector<char*> argv, envp;
  // argv and envp only point into args and envStrings, which must stay unchanged until the exec.
  // Both lists are built before the fork, so the child has no strings to allocate.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      // Standard error is dropped, so result.output holds standard output alone.
      dup2(devNull, STDERR_FILENO);
    }
    execvpe(argv[0], argv.data(), envp.data());
    // Reached only when the exec failed. _exit leaves out the exit handlers and the stdio buffers
    // copied from the parent, and 127 is the shell's code for a command not found, so
    // TmuxAvailable gives false when tmux is missing.
    _exit(127);
  }
  // While the parent held its write end, read would never report end of file and the loop below
  // would hang.
  close(out[1]);
  char buffer[4096];
  for (;;) {
    // The output is drained before waitpid: a child that fills the pipe blocks until someone
    // reads, and would never end.
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and gives -1, which no real exit code can equal.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool TmuxAvailable() { return RunCommand({"tmux", "-V"}).status == 0; }

TmuxSession::TmuxSession() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart, and the counter keeps sessions within one
  // process apart.
  name_ = "vorn-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  socketPath_ = SocketPathOf(name_);
  std::string templ = (std::filesystem::temp_directory_path() / "vorn_tmux_XXXXXX").string();
  // On failure tempDir_ stays empty, and StartWithModeCheck then refuses to run.
  if (mkdtemp(templ.data()) != nullptr) tempDir_ = templ;
}

// Also after a failed test: what runs in the pane (a program the test left
// stuck, or one that ignores the hang-up), the server, its socket (which a
// killed server leaves behind) and the folder go. The pane's processes are
// killed first, and waited for, so that none outlives the test.
TmuxSession::~TmuxSession() {
  if (started_) {
    EndPaneProcesses();
    Tmux({"kill-server"});
  }
  std::error_code ignored;
  if (std::filesystem::is_socket(std::filesystem::symlink_status(socketPath_, ignored))) {
    std::filesystem::remove(socketPath_, ignored);
  }
  if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ignored);
}

CommandResult TmuxSession::Tmux(const std::vector<std::string>& args) {
  // -L selects a server of the session's own, and -f /dev/null keeps the user's tmux configuration
  // from changing keys or layout.
  std::vector<std::string> full = {"tmux", "-u", "-L", name_, "-f", "/dev/null"};
  full.insert(full.end(), args.begin(), args.end());
  return RunCommand(full);
}

bool TmuxSession::Start(const std::string& command, const Options& options) {
  if (started_) return false;
  // Options are set before the pane exists, so even a program that ends at
  // once leaves its pane (and exit status) behind.
  std::vector<std::string> args = {"start-server",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "status",
                                   "off",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "default-terminal",
                                   "tmux-256color",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "default-shell",
                                   "/bin/sh",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "escape-time",
                                   "0",
                                   ";",
                                   "set-option",
                                   "-wg",
                                   "remain-on-exit",
                                   "on",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-s",
                                   "main",
                                   "-x",
                                   std::to_string(options.cols),
                                   "-y",
                                   std::to_string(options.rows),
                                   "-e",
                                   "LANG=C.UTF-8"};
  for (const std::string& e : options.environment) {
    args.push_back("-e");
    args.push_back(e);
  }
  if (!options.workingDirectory.empty()) {
    args.push_back("-c");
    args.push_back(options.workingDirectory);
  }
  args.push_back(command);
  started_ = true;
  if (Tmux(args).status != 0) return false;
  panePid_ = PanePid();
  paneStarted_ = panePid_ > 0 ? StateOf(panePid_).started : 0;
  return true;
}

void TmuxSession::EndPaneProcesses() {
  if (panePid_ <= 0) return;
  // A session id is not given to another process while one of the session
  // lives; but once all have gone, a new process may have the shell's
  // number: that one, its start time tells, is not the pane's.
  const ProcessState shell = StateOf(panePid_);
  if (shell.running && paneStarted_ != 0 && shell.started != paneStarted_) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const std::vector<pid_t> left = ProcessesOfSession(panePid_);
    if (left.empty() || std::chrono::steady_clock::now() >= deadline) return;
    for (const pid_t pid : left) ::kill(pid, SIGKILL);
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::StartWithModeCheck(const std::string& command, const Options& options) {
  if (tempDir_.empty()) return false;
  const std::string before = tempDir_ + "/modes-before";
  const std::string after = tempDir_ + "/modes-after";
  // $? is saved straight after the command, because the second stty would overwrite it. A command
  // that ends with 3 leaves 3 in the status file, and the shell itself exits with 3 as well.
  return Start("stty -g > '" + before + "'; " + command + "\nstatus=$?; stty -g > '" + after +
                   "'; echo $status > '" + tempDir_ + "/status'; exit $status",
               options);
}

bool TmuxSession::ModesRestored(std::string* detail) const {
  const std::string before = ReadFile(tempDir_ + "/modes-before");
  const std::string after = ReadFile(tempDir_ + "/modes-after");
  // Without this check two missing files would compare equal and count as restored modes.
  if (before.empty() || after.empty()) {
    if (detail != nullptr) *detail = "the modes were not recorded before and after";
    return false;
  }
  if (before != after) {
    if (detail != nullptr) *detail = "before: " + before + "after:  " + after;
    return false;
  }
  return true;
}

bool TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Tmux(args).status == 0;
}

bool TmuxSession::SendText(std::string_view text) {
  // With -l the text "Enter" is typed as five letters, while SendKeys would press the key of that
  // name.
  return Tmux({"send-keys", "-t", "main", "-l", std::string(text)}).status == 0;
}

bool TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
  for (char c : bytes) {
    char hex[3];
    // Where char is signed, the byte E9 without the cast would widen to ffffffe9 and be cut to ff
    // by the small buffer.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    args.emplace_back(hex);
  }
  return Tmux(args).status == 0;
}

bool TmuxSession::SendMouse(int button, int col, int row) {
  // A program that has not switched mouse reports on would take the bytes as typed keys, so
  // nothing is sent.
  if (Format("#{mouse_any_flag}") != "1") return false;
  constexpr int kWheel = 64;
  const bool wheel = button >= kWheel;
  if (Format("#{mouse_sgr_flag}") == "1") {
    const std::string cell =
        std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row);
    // The final M marks a press and m a release; a wheel step has no release. Button 0 at column
    // 5, row 3 gives 0;5;3 with M, then the same with m.
    return SendBytes("\033[<" + cell + "M" + (wheel ? "" : "\033[<" + cell + "m"));
  }
  // X10: each number plus 32 as one byte; a release is button 3.
  constexpr int kOffset = 32, kRelease = 3;
  // The same click gives the bytes 32, 37, 35 and then 35, 37, 35 for the release. One byte ends
  // at 255, so this form reaches column and row 223.
  auto report = [&](int b) {
    return std::string("\033[M") + static_cast<char>(kOffset + b) +
           static_cast<char>(kOffset + col) + static_cast<char>(kOffset + row);
  };
  return SendBytes(report(button) + (wheel ? "" : report(kRelease)));
}

std::string TmuxSession::Format(const std::string& format) {
  // The line end that tmux prints is taken off below, so that callers can compare the answer with
  // a plain "1".
  std::string out = Tmux({"display-message", "-p", "-t", "main", format}).output;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<std::string> TmuxSession::Rows(bool joined) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
  // Joining puts a wrapped line into one entry, so indexes then no longer match screen rows.
  if (joined) args.push_back("-J");
  std::vector<std::string> rows = SplitLines(Tmux(args).output);
  const std::string height = Tmux({"display-message", "-p", "-t", "main", "#{pane_height}"}).output;
  const int count = std::atoi(height.c_str());
  // Pads with empty rows up to the pane's height, so that a test may index any screen row. When
  // the height cannot be read, atoi gives 0 and the rows stay as captured.
  if (count > 0) rows.resize(static_cast<std::size_t>(count));
  return rows;
}

std::string TmuxSession::Row(int row) {
  std::vector<std::string> rows = Rows();
  // Rows count from 1. One outside the pane gives an empty string, just as a blank row does.
  if (row < 1 || row > static_cast<int>(rows.size())) return {};
  return rows[static_cast<std::size_t>(row - 1)];
}

std::string TmuxSession::ScreenText() {
  std::string text;
  for (const std::string& row : Rows()) text += row + "\n";
  return text;
}

std::pair<int, int> TmuxSession::Cursor() {
  const std::string out =
      Tmux({"display-message", "-p", "-t", "main", "#{cursor_x} #{cursor_y}"}).output;
  int x = -1, y = -1;
  std::istringstream in(out);
  in >> x >> y;
  // tmux counts from 0, so its 0 0 becomes (1, 1). When tmux prints nothing the result is (0, 0),
  // which is no cell.
  return {x + 1, y + 1};
}

bool TmuxSession::WaitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                            std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The screen is checked before the clock, so even a zero timeout gets one look, and a last
    // look follows the final sleep.
    if (done(Rows())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [text](const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
          // The match must lie within one screen row; text that wraps onto the next is not found.
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

bool TmuxSession::WaitForRow(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [row, text](const std::vector<std::string>& rows) {
        return row >= 1 && row <= static_cast<int>(rows.size()) &&
               rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos;
      },
      timeout);
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The pane counts as dead when its terminal closes, which can be a moment
    // before tmux has collected the exit status: wait for that too.
    const std::string out = Tmux({"display-message", "-p", "-t", "main",
                                  "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"})
                                .output;
    const std::size_t first = out.find(':');
    const std::size_t second = out.find(':', first + 1);
    lastPaneState_ = out;
    // The answer 1:3: gives 3, and 1::9 gives 128 + 9 = 137. A dead pane with both fields still
    // empty falls through to another poll.
    if (first != std::string::npos && second != std::string::npos && out.substr(0, first) == "1") {
      const std::string status = out.substr(first + 1, second - first - 1);
      const int signal = std::atoi(out.c_str() + second + 1);
      if (!status.empty()) return std::atoi(status.c_str());
      if (signal > 0) return 128 + signal;
    }
    // The shell of StartWithModeCheck records the status as its last act; tmux
    // now and then leaves that shell unreaped, and the pane never turns dead.
    const std::string saved = ReadFile(tempDir_ + "/status");
    // The newline shows that the number was written whole. After a plain Start nothing writes this
    // file, and only the pane's state counts.
    if (saved.size() > 1 && saved.back() == '\n') return std::atoi(saved.c_str());
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string TmuxSession::History() {
  // The two dashes stretch the capture from the start of the scrollback to the end of the visible
  // screen.
  return Tmux({"capture-pane", "-p", "-t", "main", "-S", "-", "-E", "-"}).output;
}

bool TmuxSession::Resize(int cols, int rows) {
  // Success means that tmux took the new size; the program redraws later, so wait for the screen
  // before checking it.
  return Tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y",
               std::to_string(rows)})
             .status == 0;
}

int TmuxSession::PanePid() {
  // This is the process tmux started for the pane, which can be the shell around the command. A
  // failed query gives 0.
  return std::atoi(Tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}).output.c_str());
}

int TmuxSession::ProgramPid(const std::string& program) {
  const std::string parent = std::to_string(PanePid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state, ppid;
    if (!(stat >> pid >> comm >> state >> ppid)) continue;
    if (comm == "(" + program + ")" && ppid == parent) return std::stoi(pid);
  }
  return -1;
}

bool TmuxSession::WaitUntilWaitingForKey(const std::string& program) {
  int pid = ProgramPid(program);
  return WaitUntil([&](const std::vector<std::string>&) {
    if (pid <= 0) pid = ProgramPid(program);  // not started yet
    if (pid <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string ignored, comm, state;
    if (!(stat >> ignored >> comm >> state) || state != "S") return false;
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    wchan >> where;
    // Without kernel symbols wchan says 0; asleep is then all there is to see.
    return where.empty() || where == "0" || where.find("poll") != std::string::npos ||
           where.find("select") != std::string::npos;
  });
}

}  // namespace vorn::e2e
