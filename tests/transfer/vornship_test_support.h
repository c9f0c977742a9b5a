// Support for running the built vornship in a fresh directory: fixture COM
// images and table files built in the test, a child process with its output
// captured, and the bytes of what it wrote.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::testing {

using Bytes = std::vector<std::uint8_t>;
using Table = std::array<std::uint8_t, 256>;

// The layout of a fixture image. Every byte outside the header and the three
// fields holds a pattern, so that a change anywhere else shows.
struct ImageSpec {
  std::string signature = "VORN10";
  std::uint8_t headerOffset = 16;
  std::uint8_t descriptionOffset = 28;
  std::string description;  // its size is the description length L
  std::uint16_t nameOffset = 0;
  std::uint16_t tableOffset = 0;
  std::uint32_t length = 0;
  std::string internalName = "ORIGINAL";
  Table table{};
};

// A filter or driver with description, name and table laid out one after the
// other behind the header, and a tail of pattern bytes.
ImageSpec MakeImageSpec(const std::string& description, const Table& table,
                        const std::string& signature = "VORN10");

Bytes BuildImage(const ImageSpec& spec);

// spec's image as the tool should write it with these contents.
Bytes ExpectedImage(ImageSpec spec, const std::string& description, const std::string& internalName,
                    const Table& table);

Table IdentityTable();
Table MultiplyTable(unsigned factor, unsigned offset);  // (i*factor+offset) mod 256
Table InverseOf(const Table& permutation);

// The 265 lines the tool writes as a table file.
std::string ExpectedTableFile(const Table& table, const std::string& description);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const Bytes& bytes) const;
  void Write(const std::string& name, const std::string& text) const;
  std::optional<Bytes> Read(const std::string& name) const;
  std::string ReadText(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;  // sorted

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Runs program with arguments in directory dir, standard output captured, in
// the locale C.UTF-8 (LC_ALL) whatever the tests' own environment holds.
// With fileSizeLimit, the program cannot make a file longer than that many
// bytes; SIGXFSZ is left at its default, which ends a program that does not
// ignore it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, std::optional<std::size_t> fileSizeLimit = {});

// How standard output can refuse what a program prints: not open at all, a
// pipe whose reader has gone, or a device that is always full.
enum class BadOutput { Closed, NoReader, FullDevice };

// Runs program with arguments in directory dir (in C.UTF-8, as above), its
// standard output made bad as given and SIGPIPE at its default, as a shell
// leaves it. Gives the exit code, or 128 + the signal that ended it.
int RunWithBadOutput(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, BadOutput output);

// vornship's output for a run that failed with message.
std::string FailureOutput(const std::string& message);
// vornship's output for a successful run: the banner alone.
std::string SuccessOutput();

}  // namespace vorn::testing
