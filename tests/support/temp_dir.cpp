// SPDX-License-Identifier: MIT
// The shared temporary directory. Set-up failures throw, so that GoogleTest
// reports them as the test's failure instead of the process ending.
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace vorn::testing {

// Gives a test a scratch directory and the helpers that read and write files in it. The
// constructor makes the directory, the members that take a name turn it into a full path through
// operator/, and the destructor clears everything away. Writing throws on failure, while reading
// tells of a file it cannot open through the return value.
TempDir::TempDir() {
  // /tmp rather than $TMPDIR: "nobody" must be able to reach the directory.
  const std::string base =
      access("/tmp", W_OK | X_OK) == 0 ? "/tmp" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/vorn-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp creates the directory for its owner alone, and chmod, unlike a creation mode, is not
  // narrowed by the umask.
  chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
  // Tests may leave read-only directories behind; open them up to remove them.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // This runs before increment descends into the directory, so one without read permission can
    // still be listed. Links are left out because chmod would follow them out of the tree.
    if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0777);
  }
  std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so tests need the sort to compare with a list.
  std::sort(names.begin(), names.end());
  return names;
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  WriteFile(*this / name, bytes);
}

void TempDir::Write(std::string_view name, const Bytes& bytes) const {
  WriteFile(*this / name, bytes);
}

std::optional<Bytes> TempDir::Read(std::string_view name) const {
  std::ifstream file(*this / name, std::ios::binary);
  if (!file) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string TempDir::ReadText(std::string_view name) const { return ReadFile(*this / name); }

bool TempDir::Exists(std::string_view name) const {
  struct stat info;
  return lstat((*this / name).c_str(), &info) == 0;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here too, because the stream stays in its failed state through the write.
  if (!out) throw std::runtime_error("cannot write " + name);
}

void WriteFile(const std::string& name, const Bytes& bytes) {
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
  // The mask keeps the rwx bits with setuid, setgid and sticky, and drops the file type.
  return st.st_mode & 07777;
}

}  // namespace vorn::testing
