// SPDX-License-Identifier: MIT
// How many bytes the terminal console sends to a terminal for the changes a
// table editor makes: a cursor move, one accepted edit, a new page of
// entries, the first full screen. The console runs in a child process on a
// pseudo-terminal (80x25, xterm-256color and tmux-256color, UTF-8); the parent counts what
// arrives between the child's marks. Also the time to the first full screen
// and the child's peak memory. Ends with status 1 when a limit is missed.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "configurator/display.h"
#include "console/terminal.h"
#include "core/code_page.h"
#include "core/version.h"

namespace {

struct Phase {
  const char* name;
  long limit;  // bytes
};

constexpr Phase kPhases[] = {
    {"first full screen", 8192},
    {"cursor move", 16},
    {"accepted edit (3 cells + cursor)", 64},
    {"page move (18 entries x 6 cells)", 2048},
};

constexpr int kEntries = 18;
constexpr int kEntryWidth = 4;
constexpr int kGridLeft = 6;

// The child's report after the phases: microseconds to the first screen and
// peak memory in KiB.
struct ChildReport {
  long firstScreenMicros = 0;
  long maxRssKiB = 0;
};

void Mark(int markFd, int ackFd) {
  const char byte = 'm';
  if (write(markFd, &byte, 1) != 1) std::_Exit(3);
  char ack = 0;
  if (read(ackFd, &ack, 1) != 1) std::_Exit(3);
}

void Line(vorn::Screen& s, int row, std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
  s.GotoXY(1, row);
  s.Write(left);
  for (int col = 2; col < 80; ++col) s.Write(fill);
  s.GotoXY(80, row);
  s.PutGlyph(right);
}

// One block of entries: decimal row, hexadecimal row, glyph row.
void DrawEntries(vorn::Screen& s, int top, int first, int offset) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < kEntries; ++i) {
    const int value = (first + i + offset) & 0xFF;
    const int col = kGridLeft + i * kEntryWidth;
    s.GotoXY(col, top);
    s.WriteNumber(value, 3);
    s.GotoXY(col, top + 1);
    s.Write('x');
    s.Write(static_cast<std::uint8_t>(kHex[value >> 4]));
    s.Write(static_cast<std::uint8_t>(kHex[value & 15]));
    s.GotoXY(col + 2, top + 2);
    s.PutGlyph(static_cast<std::uint8_t>(value));
  }
}

void DrawMainScreen(vorn::Screen& s, int first) {
  s.GotoXY(2, 1);
  s.Write("GERMAN    Filter           German umlauts for the line printer");
  Line(s, 2, 0xC9, 0xCD, 0xBB);
  for (int row = 3; row <= 9; ++row) {
    s.GotoXY(1, row);
    s.Write(0xBA);
    s.GotoXY(80, row);
    s.PutGlyph(0xBA);
  }
  s.GotoXY(2, 3);
  s.Write("From");
  DrawEntries(s, 4, first, 0);
  s.GotoXY(2, 7);
  s.Write("To");
  DrawEntries(s, 7, first, 0x20);
  Line(s, 10, 0xC8, 0xCD, 0xBC);
  Line(s, 21, 0xDA, 0xC4, 0xBF);
  s.GotoXY(2, 22);
  s.Write("F1 Zero  F2 Identity  F3 Quit  F5 Load  F6 Save COM  F7 Load TBL  F8 Save TBL");
  s.GotoXY(2, 23);
  s.Write("F9 Check  F10 Invert  PgUp/PgDn page  Home/End  Ctrl+Home/Ctrl+End");
  Line(s, 24, 0xC0, 0xC4, 0xD9);
  s.GotoXY(2, 25);
  s.Write("Vornedit " VORN_VERSION);
  s.GotoXY(kGridLeft, 7);
}

[[noreturn]] void RunChild(int markFd, int ackFd, int reportFd) {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  vorn::TerminalSettings settings;
  settings.display = vorn::DisplayGlyphsOf(vorn::CodePage437());  // as vornedit shows them
  auto console = vorn::TerminalConsole::Open(error, settings);
  if (!console) {
    std::fprintf(stderr, "bench_console: %s\n", error.c_str());
    std::_Exit(2);
  }
  vorn::Screen& s = console->screen();
  DrawMainScreen(s, 0);
  console->Present();
  ChildReport report;
  report.firstScreenMicros =
      static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
  Mark(markFd, ackFd);

  s.GotoXY(kGridLeft + 5 * kEntryWidth, 8);  // cursor move
  console->Present();
  Mark(markFd, ackFd);

  s.GotoXY(kGridLeft + 5 * kEntryWidth, 7);  // an accepted edit: 65 -> 97 shown three ways
  s.WriteNumber(97, 3);
  s.GotoXY(kGridLeft + 5 * kEntryWidth + 1, 8);
  s.Write("61");
  s.GotoXY(kGridLeft + 6 * kEntryWidth, 8);
  console->Present();
  Mark(markFd, ackFd);

  DrawEntries(s, 4, kEntries, 0);  // the next page
  DrawEntries(s, 7, kEntries, 0x20);
  s.GotoXY(kGridLeft, 7);
  console->Present();
  Mark(markFd, ackFd);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  report.maxRssKiB = usage.ru_maxrss;
  console->Shutdown();
  if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) std::_Exit(3);
  std::_Exit(0);
}

// Runs the phases on a pseudo-terminal of the given type; false when a limit
// is missed or the run failed.
bool Measure(const char* term) {
  int markPipe[2], ackPipe[2], reportPipe[2];
  if (pipe(markPipe) != 0 || pipe(ackPipe) != 0 || pipe(reportPipe) != 0) {
    std::perror("bench_console: pipe");
    return false;
  }
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("bench_console: forkpty");
    return false;
  }
  if (pid == 0) {
    setenv("TERM", term, 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    close(markPipe[0]);
    close(ackPipe[1]);
    close(reportPipe[0]);
    RunChild(markPipe[1], ackPipe[0], reportPipe[1]);
  }
  close(markPipe[1]);
  close(ackPipe[0]);
  close(reportPipe[1]);

  std::vector<long> counts;
  long bytes = 0;
  char buffer[8192];
  bool childDone = false;
  while (!childDone && counts.size() < std::size(kPhases)) {
    pollfd fds[2] = {{master, POLLIN, 0}, {markPipe[0], POLLIN, 0}};
    if (poll(fds, 2, 5000) <= 0) break;
    if ((fds[0].revents & POLLIN) != 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) bytes += n;
    }
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      char mark = 0;
      if (read(markPipe[0], &mark, 1) != 1) {
        childDone = true;
        break;
      }
      // Everything written before the mark is in the terminal's buffer now.
      for (;;) {
        pollfd more = {master, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0 || (more.revents & POLLIN) == 0) break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes += n;
      }
      counts.push_back(bytes);
      bytes = 0;
      const char ack = 'a';
      if (write(ackPipe[1], &ack, 1) != 1) break;
    }
  }
  // Let the child leave full-screen mode and report.
  ChildReport report;
  bool haveReport = false;
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {reportPipe[0], POLLIN, 0}};
    if (poll(fds, 2, 5000) <= 0) break;
    if ((fds[0].revents & POLLIN) != 0 && read(master, buffer, sizeof buffer) <= 0) break;
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      haveReport =
          read(reportPipe[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
      break;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (counts.size() != std::size(kPhases) || !haveReport) {
    std::fprintf(stderr,
                 "bench_console: the console did not run on the pseudo-terminal (status %d)\n",
                 status);
    return false;
  }
  bool ok = true;
  std::printf("%-36s %10s %10s\n", (std::string("TERM=") + term).c_str(), "bytes", "limit");
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const bool within = counts[i] <= kPhases[i].limit;
    ok = ok && within;
    std::printf("%-36s %10ld %10ld%s\n", kPhases[i].name, counts[i], kPhases[i].limit,
                within ? "" : "  MISSED");
  }
  const bool fast = report.firstScreenMicros < 50000;
  const bool small = report.maxRssKiB < 8 * 1024;
  std::printf("%-36s %7.2f ms %7d ms%s\n", "start to first full screen",
              static_cast<double>(report.firstScreenMicros) / 1000.0, 50, fast ? "" : "  MISSED");
  std::printf("%-36s %6ld KiB %6d KiB%s\n", "peak memory (ru_maxrss)", report.maxRssKiB, 8192,
              small ? "" : "  MISSED");
  std::printf("\n");
  return ok && fast && small;
}

}  // namespace

int main() {
  bool ok = true;
  for (const char* term : {"xterm-256color", "tmux-256color"}) ok = Measure(term) && ok;
  return ok ? 0 : 1;
}
