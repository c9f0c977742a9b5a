// Small helpers for the core's file tests: a private temporary directory,
// whole-file reads and writes, and running a piece of code as an unprivileged
// user (root may write a mode 444 file, so such tests drop to "nobody").
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

// A fresh directory under the system's temporary directory, removed with all
// it holds when the object goes. Mode 0777 so that "nobody" may work in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Names in the directory (not . and ..), sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& name, std::string_view bytes);
void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
std::string ReadFile(const std::string& name);
mode_t FileMode(const std::string& name);  // permission bits

// Runs body in a child process, as user and group 65534 when the test runs as
// root, and gives back body's result (or -1 if the child did not end normally).
int RunAsNobody(const std::function<int()>& body);
// Runs body in a child process with writes past maxFileBytes refused (EFBIG).
int RunWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body);

bool RunningAsRoot();

// Switches LC_CTYPE for one test and back again.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name);
  ~LocaleScope();
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

// A file whose read fails with an I/O error: this process's memory read at
// offset 0. Empty when the system does not behave so (the test then skips).
std::string FileThatFailsToRead();

}  // namespace vorn::testing
