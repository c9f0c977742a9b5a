// SPDX-License-Identifier: MIT
#include "tests/core/test_files.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vorn::testing {

// Runs a test body in a forked child after a setup step that changes the process. Dropped rights
// or a size limit thus end with the child and do not touch the test process. The body's result
// returns as an exit status, so only 0 to 255 survive; 99 also stands for a failed setup.
bool RunningAsRoot() { return geteuid() == 0; }

std::string FileThatFailsToRead() {
  const char* name = "/proc/self/mem";
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char byte;
  const ssize_t got = read(fd, &byte, 1);
  const bool fails = got < 0 && errno == EIO;
  close(fd);
  return fails ? name : std::string();
}

namespace {

int RunInChild(const std::function<void()>& setup, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    setup();
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunAsNobody(const std::function<int()>& body) {
  return RunInChild(
      [] {
        if (geteuid() != 0) return;
        // The groups go first: after setuid has given up root, the process may no longer change
        // them.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
      },
      body);
}

int RunWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body) {
  return RunInChild(
      [maxFileBytes] {
        // SIGXFSZ would by default kill the child; ignored, it lets the write fail with an error
        // the body can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{maxFileBytes, maxFileBytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
      },
      body);
}

}  // namespace vorn::testing
