// SPDX-License-Identifier: MIT
// The built vorntable at the shell: in a pipeline, on a terminal, and with
// standard output that refuses what it writes.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include "core/table.h"
#include "core/table_file.h"
#include "tests/support/temp_dir.h"
#include "tests/transfer/vornship_test_support.h"

namespace vorn {
namespace {

const std::string kProgram = VORNTABLE_BINARY;

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

class VorntableCli : public ::testing::Test {
 protected:
  void SetUp() override {
    table = IdentityTable();
    for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    dir.Write("xor.tbl", FormatTableFile(table, "Xor", 3));
  }
  std::string Lookup(std::string bytes) const {
    for (char& c : bytes) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
    return bytes;
  }
  testing::RunResult Shell(const std::string& script) const {
    return testing::RunProgram("/bin/sh", {"-c", script, "sh", kProgram}, dir.path());
  }

  testing::TempDir dir;
  TranslationTable table;
};

// Through pipes on both sides, and into a file.
TEST_F(VorntableCli, ApplyInAPipeline) {
  const std::string data = RandomBytes((3u << 20) + 7);
  dir.Write("data", data);
  const testing::RunResult piped = Shell("cat data | \"$1\" apply xor.tbl | cat > out");
  EXPECT_EQ(piped.exitCode, 0) << piped.errors;
  EXPECT_TRUE(dir.ReadText("out") == Lookup(data));
  const testing::RunResult redirected = Shell("\"$1\" apply xor.tbl - < data > out2");
  EXPECT_EQ(redirected.exitCode, 0) << redirected.errors;
  EXPECT_TRUE(dir.ReadText("out2") == Lookup(data));
}

// A file that is also standard output is not read while it grows.
TEST_F(VorntableCli, AnInputThatIsTheOutput) {
  dir.Write("data", "abc");
  dir.Write("other", "xyz");
  const testing::RunResult run = Shell("\"$1\" apply xor.tbl other data >> data");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "vorntable: data: input file is output file\n");
  EXPECT_TRUE(dir.ReadText("data") == "abc" + Lookup("xyz"));
}

// An output file is written only when the whole output is there: memory
// that runs out on the way fails the run and leaves the old file.
TEST_F(VorntableCli, MemoryThatRunsOutLeavesTheOutputFileAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  dir.Write("big", std::string(100u << 20, 'a'));
  dir.Write("out", "old");
  const testing::RunResult run = Shell("ulimit -v 150000 && exec \"$1\" apply xor.tbl big -o out");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.errors, "vorntable: out: Cannot allocate memory\n");
  EXPECT_EQ(dir.ReadText("out"), "old");
}

// A reader that goes away ends the program as it ends cat, without a word.
TEST_F(VorntableCli, ABrokenPipeEndsItAsItEndsCat) {
  dir.Write("data", RandomBytes(4u << 20));
  const testing::RunResult apply = Shell("\"$1\" apply xor.tbl data | head -c 10 >/dev/null");
  EXPECT_EQ(apply.errors, "");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case kCases[] = {
      {"apply", {"apply", "xor.tbl", "data"}},
      {"show", {"show", "--all", "xor.tbl"}},
      {"map", {"map", "850", "437"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        testing::RunWithBadOutput(kProgram, c.arguments, dir.path(), testing::BadOutput::NoReader),
        128 + SIGPIPE);
    EXPECT_EQ(testing::RunWithBadOutput(kProgram, c.arguments, dir.path(),
                                        testing::BadOutput::FullDevice),
              2);
  }
}

// A filter: a terminal gets exactly the bytes a pipe gets.
TEST_F(VorntableCli, ToATerminalTheBytesAsToAPipe) {
  std::string data;
  for (int c = 0; c < 256; ++c) data += static_cast<char>(c);
  dir.Write("data", data);
  const testing::RunResult terminal =
      testing::RunOnTerminal(kProgram, {"apply", "xor.tbl", "data"}, dir.path(), {true, false});
  EXPECT_EQ(terminal.exitCode, 0);
  EXPECT_TRUE(terminal.output == Lookup(data));
  const testing::RunResult errors =
      testing::RunOnTerminal(kProgram, {"check", "no\x1b[31mfile"}, dir.path(), {false, true});
  EXPECT_EQ(errors.exitCode, 2);
  EXPECT_EQ(errors.errors, "vorntable: no^[[31mfile: File no^[[31mfile not found\n");
}

TEST_F(VorntableCli, HelpAndVersion) {
  const testing::RunResult help = testing::RunProgram(kProgram, {"--help"}, dir.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Usage: vorntable map", 0), 0u);
  const testing::RunResult version = testing::RunProgram(kProgram, {"--version"}, dir.path());
  EXPECT_EQ(version.output, "vorntable " VORN_VERSION "\n");
  const testing::RunResult none = testing::RunProgram(kProgram, {}, dir.path());
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.output, "");
}

}  // namespace
}  // namespace vorn
