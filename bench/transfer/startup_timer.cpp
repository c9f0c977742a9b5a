// SPDX-License-Identifier: MIT
// Start-up timer: runs a baseline command and the commands to compare with it
// in turn, many times, and reports each one's median wall time per run and its
// ratio to the baseline's median. Alternating the runs spreads any drift of
// the machine evenly over all commands.
//
//   transfer_startup_timer RUNS LIMIT @label prog args... @label prog args...
//
// The first command is the baseline. Standard output of the commands goes to
// /dev/null. Exit code 1 when a ratio exceeds LIMIT, 2 when a command fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string label;
  std::vector<char*> argv;  // ends with nullptr
  std::vector<double> micros;
};

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// One fork/exec/wait of the command; the wall time in microseconds, or a
// negative value when the command could not run or failed.
double TimeOnce(const Command& command, const posix_spawn_file_actions_t& actions) {
  const double start = Now();
  pid_t child = 0;
  if (posix_spawn(&child, command.argv[0], &actions, nullptr, command.argv.data(), environ) != 0)
    return -1;
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return -1;
  const double elapsed = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s RUNS LIMIT @label prog args... [@label prog args...]...\n",
                 argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const double limit = std::atof(argv[2]);
  std::vector<Command> commands;
  for (int i = 3; i < argc; ++i) {
    if (argv[i][0] == '@') {
      if (!commands.empty()) commands.back().argv.push_back(nullptr);
      commands.push_back(Command{argv[i] + 1, {}, {}});
    } else if (!commands.empty()) {
      commands.back().argv.push_back(argv[i]);
    }
  }
  if (commands.empty() || runs < 1) return 2;
  commands.back().argv.push_back(nullptr);
  for (const Command& command : commands) {
    if (command.argv.size() < 2) {
      std::fprintf(stderr, "command %s names no program\n", command.label.c_str());
      return 2;
    }
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  const int warmUp = std::max(10, runs / 20);
  for (int round = -warmUp; round < runs; ++round) {
    for (Command& command : commands) {
      const double micros = TimeOnce(command, actions);
      if (micros < 0) {
        std::fprintf(stderr, "command %s failed\n", command.label.c_str());
        return 2;
      }
      if (round >= 0) command.micros.push_back(micros);
    }
  }
  posix_spawn_file_actions_destroy(&actions);

  const double baseline = Median(commands.front().micros);
  bool within = true;
  for (const Command& command : commands) {
    const double median = Median(command.micros);
    const double ratio = median / baseline;
    if (&command == &commands.front()) {
      std::printf("%-14s median %8.1f us (baseline, %d runs)\n", command.label.c_str(), median,
                  runs);
      continue;
    }
    const bool ok = ratio <= limit;
    within = within && ok;
    std::printf("%-14s median %8.1f us  ratio %.3f  (limit %.2f) %s\n", command.label.c_str(),
                median, ratio, limit, ok ? "ok" : "TOO SLOW");
  }
  return within ? 0 : 1;
}
