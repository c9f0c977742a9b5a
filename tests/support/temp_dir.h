// SPDX-License-Identifier: MIT
// What every test folder needs to put files in front of the code under test:
// a private temporary directory and whole-file reads and writes. Test code
// only; a failure to set a file up throws, and the test fails with it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under /tmp (the system's temporary directory when /tmp
// cannot be used), removed with all it holds when the object goes, read-only
// subdirectories included. Mode 0777, so that "nobody" or a program run as
// another user may work in it. Its path holds no full stop.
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

  // The same for a name in the directory.
  void Write(std::string_view name, std::string_view bytes) const;
  void Write(std::string_view name, const Bytes& bytes) const;
  std::optional<Bytes> Read(std::string_view name) const;  // nothing when it cannot be read
  std::string ReadText(std::string_view name) const;       // "<missing>" when it cannot be read
  bool Exists(std::string_view name) const;                // a dangling link exists too

 private:
  std::string path_;
};

void WriteFile(const std::string& name, std::string_view bytes);
void WriteFile(const std::string& name, const Bytes& bytes);
std::string ReadFile(const std::string& name);  // "<missing>" when it cannot be read
mode_t FileMode(const std::string& name);       // permission bits; 0 when there is no file

}  // namespace vorn::testing
