// SPDX-License-Identifier: MIT
// What the three parts of the terminal backend share, private to
// console/terminal*.cpp: the state that signal handlers reach (owned by
// terminal_signals.cpp, which knows nothing of curses), the raw write to the
// terminal, and terminal.cpp's look-up of capabilities. Seen by no other
// file but the backend's own test of its signal handlers.
#pragma once

#include <string>
#include <vector>

namespace vorn::terminal {

// terminal_signals.cpp. One console is open at a time, so the state is
// process-wide.

// Remembers the terminal's modes as they are now, to put them back at the end
// and after a crash.
bool SaveTerminalModes(int fd, std::string& error);
void RestoreTerminalModes();
int TerminalFd();

// A pipe that every signal handler writes to, so that a key wait wakes up.
bool OpenWakePipe(std::string& error);
int WakeFd();
void DrainWake();

// SIGWINCH: only a flag, acted on at the next key read or screen update.
void WatchResize();
void UnwatchResize();
bool ResizePending();
void ClearResizePending();

// The Ctrl-Break signals and the crash signals, each restoring the terminal
// with exitSequence (the parts that fit in a fixed buffer) where it must end
// the process at once.
void ArmBreakAndCrash(const std::vector<std::string>& exitSequence);
// The terminal is no longer to be restored from a handler.
void DisarmCrashRestore();
// Every handler as it was before WatchResize and ArmBreakAndCrash.
void RestoreSignalHandlers();

bool BreakPending();
// The terminal hung up (hangUp: the SIGHUP that may follow is the same
// break), or a way out of the too-small notice.
void SetBreakPending(bool hangUp = false);
void ClearBreakPending();

// Straight to the terminal, past curses.
void WriteSequence(const std::string& sequence);

// terminal.cpp.

// A string capability of the terminal, or empty where it has none.
std::string Capability(const char* name);

}  // namespace vorn::terminal
