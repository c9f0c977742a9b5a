// SPDX-License-Identifier: MIT
// Ctrl-Break's stand-ins as the terminal backend's handlers take them: each
// case runs in a child process of its own with the handlers armed, raises
// the signals one after another (each handled before the next is sent) and
// tells whether the process was ended at once or goes on with a break
// waiting to be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "console/terminal_internal.h"

namespace vorn {
namespace {

// What became of the child.
enum class Outcome { GoesOnWithABreak, GoesOnWithoutABreak, EndedAtOnce, Other };

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::GoesOnWithABreak:
      return "goes on with a break pending";
    case Outcome::GoesOnWithoutABreak:
      return "goes on with no break pending";
    case Outcome::EndedAtOnce:
      return "ended at once with 255";
    case Outcome::Other:
      break;
  }
  return "something else";
}

void PrintTo(Outcome outcome, std::ostream* out) { *out << Name(outcome); }

struct Step {
  enum Kind { Signal, HangUpSeen, WayOutOfTheNotice, BreakTaken } kind;
  int signal = 0;
};

constexpr int kGoesOnWithABreak = 10;
constexpr int kGoesOnWithoutABreak = 11;

Outcome RunInChild(const std::vector<Step>& steps) {
  const pid_t pid = fork();
  if (pid < 0) return Outcome::Other;
  if (pid == 0) {
    // The handlers would put a terminal back before they end the process:
    // here there is none to put back, and the test's own stays untouched.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    terminal::ArmBreakAndCrash({});
    terminal::DisarmCrashRestore();
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Signal:
          raise(step.signal);  // handled before raise returns
          break;
        case Step::HangUpSeen:
          terminal::SetBreakPending(true);
          break;
        case Step::WayOutOfTheNotice:
          terminal::SetBreakPending();
          break;
        case Step::BreakTaken:
          terminal::ClearBreakPending();
          break;
      }
    }
    _exit(terminal::BreakPending() ? kGoesOnWithABreak : kGoesOnWithoutABreak);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Outcome::Other;
  }
  if (!WIFEXITED(status)) return Outcome::Other;
  switch (WEXITSTATUS(status)) {
    case kGoesOnWithABreak:
      return Outcome::GoesOnWithABreak;
    case kGoesOnWithoutABreak:
      return Outcome::GoesOnWithoutABreak;
    case 255:
      return Outcome::EndedAtOnce;
    default:
      return Outcome::Other;
  }
}

// A break is acted on where the program next reads a key; a second one
// before that finds it stuck and ends it at once. A hang-up may come twice
// (the kernel's and the terminal program's SIGHUP), or first as the end of
// the terminal's input and then as the signal: that is one break, which the
// program still ends with the save of the work.
TEST(TerminalSignals, WhichBreakEndsTheProgramAtOnce) {
  const Step kHup{Step::Signal, SIGHUP};
  const Step kTerm{Step::Signal, SIGTERM};
  const Step kInt{Step::Signal, SIGINT};
  const Step kQuit{Step::Signal, SIGQUIT};
  const Step kHangUpSeen{Step::HangUpSeen};
  const Step kWayOut{Step::WayOutOfTheNotice};
  const Step kTaken{Step::BreakTaken};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Outcome outcome;
  };
  const Case kCases[] = {
      {"one SIGHUP", {kHup}, Outcome::GoesOnWithABreak},
      {"two SIGHUPs for one hang-up", {kHup, kHup}, Outcome::GoesOnWithABreak},
      {"three SIGHUPs", {kHup, kHup, kHup}, Outcome::GoesOnWithABreak},
      {"the hang-up seen at the key wait, then its SIGHUP",
       {kHangUpSeen, kHup},
       Outcome::GoesOnWithABreak},
      {"SIGTERM, then SIGHUP", {kTerm, kHup}, Outcome::EndedAtOnce},
      {"SIGHUP, then SIGTERM", {kHup, kTerm}, Outcome::EndedAtOnce},
      {"two SIGTERMs", {kTerm, kTerm}, Outcome::EndedAtOnce},
      {"two SIGINTs", {kInt, kInt}, Outcome::EndedAtOnce},
      {"SIGQUIT, then SIGINT", {kQuit, kInt}, Outcome::EndedAtOnce},
      {"Ctrl-C at the too-small notice, then SIGTERM", {kWayOut, kTerm}, Outcome::EndedAtOnce},
      {"the hang-up seen, then SIGTERM", {kHangUpSeen, kTerm}, Outcome::EndedAtOnce},
      {"a break read, then SIGTERM", {kTerm, kTaken, kTerm}, Outcome::GoesOnWithABreak},
      {"a break read, then two SIGHUPs", {kTerm, kTaken, kHup, kHup}, Outcome::GoesOnWithABreak},
      {"a break read", {kInt, kTaken}, Outcome::GoesOnWithoutABreak},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunInChild(c.steps), c.outcome);
  }
}

// Whether the key wait would wake now: its pipe has something to read.
bool WakeWaiting() {
  pollfd fd{terminal::WakeFd(), POLLIN, 0};
  return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

// A signal may come just before the key wait starts to wait, or be handled
// by another thread than the one that waits: the poll is then not
// interrupted, and only the pipe wakes it. Each signal the backend watches
// writes to the pipe, and a drained pipe wakes nothing more.
TEST(TerminalSignals, EveryWatchedSignalWakesTheKeyWait) {
  enum { kWoken = 0, kNoPipe = 3, kWokenBeforeTheSignal = 4, kNotWoken = 5, kStillWoken = 6 };
  const struct {
    const char* name;
    int signal;
  } kCases[] = {
      {"SIGINT", SIGINT},
      {"SIGTERM", SIGTERM},
      {"SIGHUP", SIGHUP},
      {"SIGQUIT", SIGQUIT},
      {"SIGWINCH (a resize)", SIGWINCH},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
      std::string error;
      if (!terminal::OpenWakePipe(error)) _exit(kNoPipe);
      terminal::ArmBreakAndCrash({});
      terminal::DisarmCrashRestore();
      terminal::WatchResize();
      if (WakeWaiting()) _exit(kWokenBeforeTheSignal);
      raise(c.signal);  // handled before raise returns
      if (!WakeWaiting()) _exit(kNotWoken);
      terminal::DrainWake();
      _exit(WakeWaiting() ? kStillWoken : kWoken);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) ASSERT_EQ(errno, EINTR);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), kWoken);
  }
}

}  // namespace
}  // namespace vorn
