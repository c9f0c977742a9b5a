#include "tests/core/test_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace vorn::testing {

TempDir::TempDir() {
  // /tmp rather than $TMPDIR: "nobody" must be able to reach the directory.
  const std::string base =
      access("/tmp", W_OK | X_OK) == 0 ? "/tmp" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/vorn-core-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
  // Tests may leave read-only directories behind; open them up to remove them.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0777);
  }
  std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t FileMode(const std::string& name) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

bool RunningAsRoot() { return geteuid() == 0; }

LocaleScope::LocaleScope(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) {
  ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
}

LocaleScope::~LocaleScope() { std::setlocale(LC_CTYPE, old_.c_str()); }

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
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
      },
      body);
}

int RunWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body) {
  return RunInChild(
      [maxFileBytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{maxFileBytes, maxFileBytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
      },
      body);
}

}  // namespace vorn::testing
