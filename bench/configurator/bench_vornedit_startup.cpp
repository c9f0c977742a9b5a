// SPDX-License-Identifier: MIT
// Start-up of vornedit as a person meets it, side by side with hexedit (an
// ncurses program with a similar full screen) when that is installed, and
// with curses_floor, which only opens ncursesw with the locale set and shows
// one screen: what any program with UTF-8 glyphs pays before its own work.
// Each program is started on a pseudo-terminal of the same size, terminal
// type and locale, on its own copy of the sample GERMAN.COM; the time runs from
// just before the exec to the last byte the terminal receives before the
// output has been quiet for 300 ms, the same rule for all. The program is
// then ended with its quit key. Prints the medians of many alternating runs
// and vornedit's peak memory; ends with status 1 when vornedit misses a
// limit or is slower than the peer.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeLimitMs = 50.0;
constexpr long kMemoryLimitKiB = 8 * 1024;
constexpr int kQuietMs = 300;         // the first frame is over once the output rests this long
constexpr int kGiveUpMs = 10000;      // a program that never rests has failed
constexpr unsigned short kRows = 24;  // the default size of xterm and most terminals
constexpr unsigned short kCols = 80;
constexpr const char* kTerm = "xterm-256color";
constexpr const char* kLang = "C.UTF-8";

struct Program {
  const char* name;
  std::string path;
  std::string shows;  // text the first frame holds, so a failed start is not timed
  std::string quit;   // the key that ends it (as xterm-256color sends it)
  bool mustExitZero;
};

struct Run {
  double firstFrameMs = 0;
  std::size_t bytes = 0;
  long maxRssKiB = 0;
  bool ok = false;
};

double MsSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Reads until the output has been quiet for kQuietMs; gives the time of the
// last byte, or nothing when the other end closed or never rested.
std::optional<Clock::time_point> ReadFirstFrame(int fd, Clock::time_point start,
                                                std::string& seen) {
  std::optional<Clock::time_point> last;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, kQuietMs);
    if (ready == 0) return last;
    if (ready < 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    const Clock::time_point now = Clock::now();
    if (n <= 0) return std::nullopt;
    seen.append(buffer, static_cast<std::size_t>(n));
    last = now;
    if (MsSince(start, now) > kGiveUpMs) return std::nullopt;
  }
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

Run RunOnce(const Program& program, const std::string& dir) {
  Run run;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kCols;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", kTerm, 1);
    setenv("LANG", kLang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    execl(program.path.c_str(), program.name, "GERMAN.COM", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  const std::optional<Clock::time_point> last = ReadFirstFrame(master, start, seen);
  const bool drawn = last && seen.find(program.shows) != std::string::npos;
  if (drawn) {
    run.firstFrameMs = MsSince(start, *last);
    run.bytes = seen.size();
    if (write(master, program.quit.data(), program.quit.size()) ==
        static_cast<ssize_t>(program.quit.size()))
      Drain(master);
  }
  int status = 0;
  rusage usage{};
  // The first look may already reap it; only one that is still running is
  // killed and waited for.
  if (wait4(pid, &status, WNOHANG, &usage) == 0) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  close(master);
  run.maxRssKiB = usage.ru_maxrss;
  run.ok = drawn && (!program.mustExitZero || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
  return run;
}

// The peer on PATH, or empty.
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string candidate = dirs.substr(from, to - from) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return {};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Tally {
  std::vector<double> times;
  std::size_t bytes = 0;
  long maxRssKiB = 0;
};

bool Take(const Program& program, const std::string& dir, int index, Tally& tally) {
  const Run run = RunOnce(program, dir);
  if (!run.ok) {
    std::fprintf(stderr, "%s did not show its first screen and end with its quit key (run %d)\n",
                 program.name, index + 1);
    return false;
  }
  tally.times.push_back(run.firstFrameMs);
  tally.bytes = run.bytes;
  tally.maxRssKiB = std::max(tally.maxRssKiB, run.maxRssKiB);
  return true;
}

// Each program gets its own copy of the sample, so no run can change the
// built sample or the other's.
std::string CopySample(const std::filesystem::path& base, const char* name) {
  const std::filesystem::path dir = base / name;
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(VORN_SAMPLES_DIR) / "GERMAN.COM",
                             dir / "GERMAN.COM", std::filesystem::copy_options::overwrite_existing);
  return dir.string();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const Program vornedit{"vornedit", VORNEDIT_PATH, "F10 invert table", "\033OR", true};
  const Program hexedit{"hexedit", FindOnPath("hexedit"), "GERMAN.COM", "\030", false};
  const Program floorProgram{"curses_floor", CURSES_FLOOR_PATH, "F10 invert table", "q", true};
  const bool withPeer = !hexedit.path.empty();

  char pattern[] = "/tmp/vornedit-bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path base = pattern;
  const std::string vorneditDir = CopySample(base, "vornedit");
  const std::string hexeditDir = CopySample(base, "hexedit");
  const std::string floorDir = CopySample(base, "curses_floor");

  Tally own, peer, least;
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    ok = Take(vornedit, vorneditDir, i, own) && (!withPeer || Take(hexedit, hexeditDir, i, peer)) &&
         Take(floorProgram, floorDir, i, least);
  }
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
  if (!ok) return 1;

  const double median = Median(own.times);
  std::printf("first frame on a %ux%u %s pty (LANG=%s), median of %d runs%s:\n", kCols, kRows,
              kTerm, kLang, runs, withPeer ? ", alternating" : "");
  std::printf("  vornedit %.2f ms (worst %.2f ms, %zu bytes; limit %.0f ms)\n", median,
              *std::max_element(own.times.begin(), own.times.end()), own.bytes, kTimeLimitMs);
  bool slower = false;
  double peerMedian = 0;
  if (withPeer) {
    peerMedian = Median(peer.times);
    std::printf("  hexedit  %.2f ms (worst %.2f ms, %zu bytes)\n", peerMedian,
                *std::max_element(peer.times.begin(), peer.times.end()), peer.bytes);
    slower = median > peerMedian;
  } else {
    std::printf("  hexedit is not installed (Debian package hexedit): no comparison\n");
  }
  const double floorMedian = Median(least.times);
  std::printf(
      "  curses_floor %.2f ms (worst %.2f ms, %zu bytes): ncursesw, the locale and one screen\n",
      floorMedian, *std::max_element(least.times.begin(), least.times.end()), least.bytes);
  std::printf("vornedit's own work: %.2f ms\n", median - floorMedian);
  std::printf("vornedit peak memory: %ld KiB (limit %ld KiB)\n", own.maxRssKiB, kMemoryLimitKiB);
  const bool limitsMet = median < kTimeLimitMs && own.maxRssKiB < kMemoryLimitKiB && !slower;
  if (slower) {
    std::printf("FAILED: vornedit's first frame comes %.2f ms (%.0f%%) later than hexedit's\n",
                median - peerMedian, 100 * (median - peerMedian) / peerMedian);
  }
  if (!limitsMet && !slower) std::printf("FAILED: a limit was missed\n");
  return limitsMet ? 0 : 1;
}
