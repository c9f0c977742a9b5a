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

namespace vorn::testing {

namespace {

std::string Hex(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// Names are read in the locale's encoding: every run gets the same one,
// whatever the environment of the tests says.
void UseTestLocale() {
  if (::setenv("LC_ALL", "C.UTF-8", 1) != 0) ::_exit(123);
}

}  // namespace

Table MultiplyTable(unsigned factor, unsigned offset) {
  Table table{};
  for (unsigned i = 0; i < 256; ++i)
    table[i] = static_cast<std::uint8_t>((i * factor + offset) & 0xFF);
  return table;
}

Table InverseOf(const Table& permutation) {
  Table inverse{};
  for (unsigned i = 0; i < 256; ++i) inverse[permutation[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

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

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, std::optional<std::size_t> fileSizeLimit) {
  int pipeEnds[2];
  int errorEnds[2];
  if (::pipe(pipeEnds) != 0 || ::pipe(errorEnds) != 0) std::abort();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(errorEnds[1], STDERR_FILENO);
    for (const int end : {pipeEnds[0], pipeEnds[1], errorEnds[0], errorEnds[1]}) ::close(end);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    UseTestLocale();
    if (fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it: the program must ignore it
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  ::close(errorEnds[1]);
  RunResult result;
  // Both streams at once, so that neither can fill up while the other is read.
  pollfd ends[2] = {{pipeEnds[0], POLLIN, 0}, {errorEnds[0], POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.errors};
  int open = 2;
  while (open > 0) {
    if (::poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(ends[i].fd);
        ends[i].fd = -1;
        --open;
        continue;
      }
      texts[i]->append(buffer, static_cast<std::size_t>(got));
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& dir, TerminalStreams terminal) {
  termios raw{};
  ::cfmakeraw(&raw);
  int ends[2][2];  // [stream][read end, write end]
  for (int i = 0; i < 2; ++i) {
    const bool onTerminal = i == 0 ? terminal.output : terminal.errors;
    if (onTerminal ? ::openpty(&ends[i][0], &ends[i][1], nullptr, &raw, nullptr) != 0
                   : ::pipe(ends[i]) != 0)
      std::abort();
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::dup2(ends[0][1], STDOUT_FILENO);
    ::dup2(ends[1][1], STDERR_FILENO);
    for (const auto& pair : ends)
      for (const int end : pair) ::close(end);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    UseTestLocale();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[0][1]);
  ::close(ends[1][1]);
  RunResult result;
  std::string* texts[2] = {&result.output, &result.errors};
  pollfd polled[2] = {{ends[0][0], POLLIN, 0}, {ends[1][0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (::poll(polled, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // A terminal whose last writer has gone reads as EIO, a pipe as its end.
      if (got <= 0) {
        ::close(polled[i].fd);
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
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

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
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    switch (output) {
      case BadOutput::Closed:
        ::close(STDOUT_FILENO);
        break;
      case BadOutput::NoReader:
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[1]);
        break;
      case BadOutput::FullDevice: {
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
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string FailureOutput(const std::string& message) {
  return message + "\n" + std::string(kBannerText);
}

std::string SuccessOutput() { return std::string(kBannerText); }

}  // namespace vorn::testing
