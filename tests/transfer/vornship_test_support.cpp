// SPDX-License-Identifier: MIT
#include "tests/transfer/vornship_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vorn::testing {

namespace {

// "%02X" pads to two digits (10 gives "0A"), so text holds both digits and the closing null.
std::string Hex(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// Names are read in the locale's encoding: every run gets the same one,
// whatever the environment of the tests says.
void UseTestLocale() {
  // Runs in the forked child, where _exit leaves without flushing the stdio buffers copied from
  // the test process. The codes 123 to 127 each name the set-up step that failed, from here to the
  // exec.
  if (::setenv("LC_ALL", "C.UTF-8", 1) != 0) ::_exit(123);
}

}  // namespace

// A permutation only when factor is odd. With factor 5 and offset 3, entry 1 is 8 and entry 51 is
// 258 & 0xFF = 2.
Table MultiplyTable(unsigned factor, unsigned offset) {
  Table table{};
  for (unsigned i = 0; i < 256; ++i)
    table[i] = static_cast<std::uint8_t>((i * factor + offset) & 0xFF);
  return table;
}

// Needs a true permutation: if two entries shared a value, the later index would win, and a value
// that never occurs would keep 0.
Table InverseOf(const Table& permutation) {
  Table inverse{};
  for (unsigned i = 0; i < 256; ++i) inverse[permutation[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

// The maximum length printed is the size of description as passed, so it must come already padded
// to the field: "Two" filled up to 30 characters gives 30.
std::string ExpectedTableFile(const Table& table, const std::string& description) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line("; Translation table for use with Vornedit");
  line("; Everything after a ';' is a comment.");
  line("; Values are decimal by default, and hexadecimal if preceded by 'x'.");
  line("V VORN10" + std::string(20, ' ') + "; version");
  line("D " + description + "   ; description (max length: " + std::to_string(description.size()) +
       ")");
  line("; Translation table follows.");
  line("; Start each row with a 'T'; first value is mapped to second value.");
  line("; Missing values will be mapped to themselves.");
  for (unsigned i = 0; i < 256; ++i)
    line("T  x" + Hex(static_cast<std::uint8_t>(i)) + " x" + Hex(table[i]));
  line("; End of translation table");
  return text;
}

namespace {

// Runs program with arguments in directory dir, its standard output on
// ends[0][1] and its standard error on ends[1][1], with setUp run in the
// child first; gathers both streams from the read ends at once (so that
// neither can fill up while the other is read) and waits for the program.
RunResult RunWithStreams(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& dir, int (&ends)[2][2],
                         const std::function<void()>& setUp) {
  // The pointers refer to the caller's strings, which must stay alive until the exec; execv needs
  // the null pointer as the end mark.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::dup2(ends[0][1], STDOUT_FILENO);
    ::dup2(ends[1][1], STDERR_FILENO);
    // Streams 1 and 2 now hold the write ends, so the originals go and the program inherits no
    // spare copies.
    for (const auto& pair : ends)
      for (const int end : pair) ::close(end);
    // Comes before the exec, so a relative program path is looked up from dir.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    UseTestLocale();
    setUp();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[0][1]);
  ::close(ends[1][1]);
  RunResult result;
  std::string* texts[2] = {&result.output, &result.errors};
  pollfd polled[2] = {{ends[0][0], POLLIN, 0}, {ends[1][0], POLLIN, 0}};
  // Counts the streams that have not ended; the loop runs until both have.
  int open = 2;
  while (open > 0) {
    if (::poll(polled, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a writer that has gone may be reported as
      // POLLHUP alone, and only the read shows the end.
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // A pipe at its end reads 0, a terminal whose last writer has gone EIO.
      if (got <= 0) {
        ::close(polled[i].fd);
        // poll skips negative descriptors, so the ended stream no longer wakes the loop.
        polled[i].fd = -1;
        --open;
        continue;
      }
      texts[i]->append(buffer, static_cast<std::size_t>(got));
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal gives 128 + its number, as in a shell: SIGPIPE, 13, becomes 141.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, std::optional<std::size_t> fileSizeLimit) {
  int ends[2][2];
  if (::pipe(ends[0]) != 0 || ::pipe(ends[1]) != 0) std::abort();
  return RunWithStreams(program, arguments, dir, ends, [fileSizeLimit] {
    if (!fileSizeLimit) return;
    ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it: the program must ignore it
    // The hard limit is lowered with the soft one, so an unprivileged program cannot raise it
    // again.
    const rlimit limit{*fileSizeLimit, *fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
  });
}

RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& dir, TerminalStreams terminal) {
  // With every flag clear, output processing is off and "\n" does not arrive as "\r\n".
  termios raw{};
  ::cfmakeraw(&raw);
  int ends[2][2];  // [stream][read end, write end]
  for (int i = 0; i < 2; ++i) {
    const bool onTerminal = i == 0 ? terminal.output : terminal.errors;
    // openpty fills in the master and then the slave, matching a pipe's read and write ends, so
    // RunWithStreams handles both alike.
    if (onTerminal ? ::openpty(&ends[i][0], &ends[i][1], nullptr, &raw, nullptr) != 0
                   : ::pipe(ends[i]) != 0)
      std::abort();
  }
  return RunWithStreams(program, arguments, dir, ends, [] {});
}

// Standard error is not captured here; it stays that of the tests.
int RunWithBadOutput(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, BadOutput output) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The pipe's reader is gone before the program starts.
  int pipeEnds[2] = {-1, -1};
  if (output == BadOutput::NoReader) {
    if (::pipe(pipeEnds) != 0) std::abort();
    ::close(pipeEnds[0]);
  }
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  // An ignored signal stays ignored across exec, so SIGPIPE is reset here in case the test process
  // ignores it.
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    switch (output) {
      // Descriptor 1 is then free, and a file the program opens may be given that number.
      case BadOutput::Closed:
        ::close(STDOUT_FILENO);
        break;
      case BadOutput::NoReader:
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[1]);
        break;
      case BadOutput::FullDevice: {
        // Opening this device succeeds; each write to it fails with ENOSPC.
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0) ::_exit(124);
        ::dup2(full, STDOUT_FILENO);
        ::close(full);
        break;
      }
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    UseTestLocale();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Still -1 unless the case is NoReader.
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Takes message without its line end, which is added here before the banner.
std::string FailureOutput(const std::string& message) {
  return message + "\n" + std::string(kBannerText);
}

std::string SuccessOutput() { return std::string(kBannerText); }

}  // namespace vorn::testing
