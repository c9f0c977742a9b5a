// SPDX-License-Identifier: MIT
// The terminal backend's signals: Ctrl-Break's stand-ins (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), the resize signal and the crash signals. A handler only
// sets a flag and wakes the key wait through a pipe, or, where the process
// must end at once, puts the terminal back with async-signal-safe calls. It
// knows nothing of curses or of what the program shows. Here too is the one
// write that goes to the terminal past curses.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "console/terminal_internal.h"

namespace vorn::terminal {

namespace {

volatile sig_atomic_t gBreakPending = 0;
volatile sig_atomic_t gBreakSignal = 0;  // the signal that made the break pending
volatile sig_atomic_t gResizePending = 0;
volatile sig_atomic_t gRestoreOnCrash = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
int gTerminalFd = STDOUT_FILENO;
struct termios gSavedModes {};
char gExitSequence[512];
std::size_t gExitSequenceLength = 0;

constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOldBreak[std::size(kBreakSignals)];
struct sigaction gOldCrash[std::size(kCrashSignals)];
struct sigaction gOldResize;

void Wake() {
  const int saved = errno;
  if (gWakeWrite >= 0) {
    const char byte = 0;
    if (write(gWakeWrite, &byte, 1) < 0) {
      // The pipe is full: a wake-up is already waiting.
    }
  }
  errno = saved;
}

// Only async-signal-safe calls: the terminal's modes and screen as they were
// before the start.
void RestoreTerminalNow() {
  if (!gRestoreOnCrash) return;
  if (write(gTerminalFd, gExitSequence, gExitSequenceLength) < 0) {
    // Nothing more can be done in a process that is ending this way.
  }
  tcsetattr(gTerminalFd, TCSANOW, &gSavedModes);
}

// A break is acted on at the next key read or screen write. One that comes
// while an earlier one is still waiting for that finds the program stuck
// elsewhere (in a file that does not open, say): it ends the program at
// once, with the terminal put back as it was and the exit code 255.
// A hang-up may come twice for one loss of the terminal (from the kernel
// and from the terminal's own program): a second SIGHUP is no second break.
void OnBreak(int sig) {
  if (gBreakPending && !(sig == SIGHUP && gBreakSignal == SIGHUP)) {
    RestoreTerminalNow();
    _exit(255);
  }
  gBreakPending = 1;
  gBreakSignal = sig;
  Wake();
}

void OnResize(int) {
  gResizePending = 1;
  Wake();
}

// Only async-signal-safe calls: put the terminal back as it was, then let
// the default action (core dump, message) happen.
void OnCrash(int sig) {
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, old);
}

void AppendExit(const std::string& sequence) {
  if (gExitSequenceLength + sequence.size() > sizeof gExitSequence) return;
  std::memcpy(gExitSequence + gExitSequenceLength, sequence.data(), sequence.size());
  gExitSequenceLength += sequence.size();
}

}  // namespace

bool SaveTerminalModes(int fd, std::string& error) {
  gTerminalFd = fd;
  if (tcgetattr(gTerminalFd, &gSavedModes) == 0) return true;
  error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
  return false;
}

void RestoreTerminalModes() { tcsetattr(gTerminalFd, TCSADRAIN, &gSavedModes); }

int TerminalFd() { return gTerminalFd; }

bool OpenWakePipe(std::string& error) {
  if (gWakeRead >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot set up the key wait: ") + std::strerror(errno);
    return false;
  }
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  return true;
}

int WakeFd() { return gWakeRead; }

void DrainWake() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

// Installed before curses starts, this handler keeps curses from installing
// its own.
void WatchResize() {
  gResizePending = 0;
  Install(SIGWINCH, OnResize, 0, &gOldResize);
}

void UnwatchResize() { sigaction(SIGWINCH, &gOldResize, nullptr); }

bool ResizePending() { return gResizePending != 0; }

void ClearResizePending() { gResizePending = 0; }

void ArmBreakAndCrash(const std::vector<std::string>& exitSequence) {
  gExitSequenceLength = 0;
  for (const std::string& part : exitSequence) AppendExit(part);
  gBreakPending = 0;
  for (std::size_t i = 0; i < std::size(kBreakSignals); ++i)
    Install(kBreakSignals[i], OnBreak, 0, &gOldBreak[i]);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    Install(kCrashSignals[i], OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER), &gOldCrash[i]);
  }
  gRestoreOnCrash = 1;
}

void DisarmCrashRestore() { gRestoreOnCrash = 0; }

void RestoreSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kBreakSignals); ++i)
    sigaction(kBreakSignals[i], &gOldBreak[i], nullptr);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &gOldCrash[i], nullptr);
  UnwatchResize();
}

bool BreakPending() { return gBreakPending != 0; }

void SetBreakPending(bool hangUp) {
  if (hangUp) gBreakSignal = SIGHUP;
  gBreakPending = 1;
}

void ClearBreakPending() { gBreakPending = 0; }

// The cursor shape goes past curses, whose output buffer is not reachable
// from outside: the shape does not depend on where curses has left things.
void WriteSequence(const std::string& sequence) {
  std::size_t done = 0;
  while (done < sequence.size()) {
    const ssize_t n = write(gTerminalFd, sequence.data() + done, sequence.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

}  // namespace vorn::terminal
