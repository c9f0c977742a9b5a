// SPDX-License-Identifier: MIT
// Start-up of vornedit as a person meets it: the program is started on a
// pseudo-terminal (80x25, xterm-256color, UTF-8) with samples/GERMAN.COM, and
// the time runs until the terminal has received the whole first screen (the
// footer on row 25 is the last row drawn). F3 then ends it, and the peak
// memory of the process is read from its resource usage. Prints the median
// and the worst of many runs; ends with status 1 when a limit is missed.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kTimeLimitMs = 50.0;
constexpr long kMemoryLimitKiB = 8 * 1024;
constexpr const char* kFooter = "Vornedit 1.1  --";
constexpr const char* kF3 = "\033OR";  // xterm-256color

struct Run {
  double firstScreenMs = 0;
  long maxRssKiB = 0;
  bool ok = false;
};

// Reads from fd until text has arrived or the time is up; false on timeout or end.
bool ReadUntil(int fd, std::string& seen, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (seen.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Reads and throws away whatever comes until the other end closes.
void Drain(int fd) {
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    if (read(fd, buffer, sizeof buffer) <= 0) return;
  }
}

Run RunOnce(const std::string& samples) {
  Run run;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    if (chdir(samples.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(VORNEDIT_PATH, "vornedit", "GERMAN.COM", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  const bool drawn = ReadUntil(master, seen, kFooter, 5000);
  run.firstScreenMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (drawn && write(master, kF3, 3) == 3) Drain(master);
  int status = 0;
  rusage usage{};
  if (!drawn) kill(pid, SIGKILL);
  wait4(pid, &status, 0, &usage);
  close(master);
  run.maxRssKiB = usage.ru_maxrss;
  run.ok = drawn && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const std::string samples = std::string(VORN_SOURCE_DIR) + "/samples";
  std::vector<double> times;
  long maxRss = 0;
  for (int i = 0; i < runs; ++i) {
    const Run run = RunOnce(samples);
    if (!run.ok) {
      std::fprintf(stderr, "vornedit did not show its first screen and end with F3 (run %d)\n",
                   i + 1);
      return 1;
    }
    times.push_back(run.firstScreenMs);
    maxRss = std::max(maxRss, run.maxRssKiB);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const double worst = times.back();
  std::printf(
      "vornedit start to first full screen: median %.2f ms, worst %.2f ms over %d runs (limit %.0f "
      "ms)\n",
      median, worst, runs, kTimeLimitMs);
  std::printf("vornedit peak memory: %ld KiB (limit %ld KiB)\n", maxRss, kMemoryLimitKiB);
  const bool ok = median < kTimeLimitMs && maxRss < kMemoryLimitKiB;
  if (!ok) std::printf("FAILED: a limit was missed\n");
  return ok ? 0 : 1;
}
