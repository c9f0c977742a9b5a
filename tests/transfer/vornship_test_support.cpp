#include "tests/transfer/vornship_test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "transfer/transfer.h"

namespace vorn::testing {

namespace {

void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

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

ImageSpec MakeImageSpec(const std::string& description, const Table& table,
                        const std::string& signature) {
  ImageSpec spec;
  spec.signature = signature;
  spec.description = description;
  spec.nameOffset = static_cast<std::uint16_t>(spec.descriptionOffset + description.size());
  spec.tableOffset = static_cast<std::uint16_t>(spec.nameOffset + 8);
  spec.length = spec.tableOffset + 256u + 37u;
  spec.table = table;
  return spec;
}

Bytes BuildImage(const ImageSpec& spec) {
  // Laid out whole, then cut to length, so that an image can end inside a field.
  const std::size_t whole = std::max<std::size_t>({spec.length, spec.headerOffset + 12u,
                                                   spec.descriptionOffset + spec.description.size(),
                                                   spec.nameOffset + 8u, spec.tableOffset + 256u});
  Bytes bytes(whole);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
  bytes[3] = spec.headerOffset;
  const std::size_t h = spec.headerOffset;
  std::copy(spec.signature.begin(), spec.signature.end(), bytes.begin() + static_cast<long>(h));
  bytes[h + 6] = spec.descriptionOffset;
  bytes[h + 7] = static_cast<std::uint8_t>(spec.description.size());
  Put16(bytes, h + 8, spec.nameOffset);
  Put16(bytes, h + 10, spec.tableOffset);
  std::copy(spec.description.begin(), spec.description.end(),
            bytes.begin() + spec.descriptionOffset);
  std::copy(spec.table.begin(), spec.table.end(), bytes.begin() + spec.tableOffset);
  std::copy(spec.internalName.begin(), spec.internalName.begin() + 8,
            bytes.begin() + spec.nameOffset);
  bytes.resize(spec.length);
  return bytes;
}

Bytes ExpectedImage(ImageSpec spec, const std::string& description, const std::string& internalName,
                    const Table& table) {
  if (description.size() != spec.description.size()) std::abort();  // a fault in the test
  spec.description = description;
  spec.internalName = internalName;
  spec.table = table;
  return BuildImage(spec);
}

Table IdentityTable() { return MultiplyTable(1, 0); }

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

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornship-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  // Open to every user, so that a run under another user can enter it.
  ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const Bytes& bytes) const {
  std::ofstream file(Join(name), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) std::abort();
}

void TempDir::Write(const std::string& name, const std::string& text) const {
  Write(name, Bytes(text.begin(), text.end()));
}

std::optional<Bytes> TempDir::Read(const std::string& name) const {
  std::ifstream file(Join(name), std::ios::binary);
  if (!file) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string TempDir::ReadText(const std::string& name) const {
  const std::optional<Bytes> bytes = Read(name);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

bool TempDir::Exists(const std::string& name) const {
  struct stat info;
  return ::lstat(Join(name).c_str(), &info) == 0;
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, std::optional<std::size_t> fileSizeLimit) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::abort();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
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
  RunResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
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
  std::string out = message + "\n";
  PrintExitBanner(out);
  return out;
}

std::string SuccessOutput() {
  std::string out;
  PrintExitBanner(out);
  return out;
}

}  // namespace vorn::testing
