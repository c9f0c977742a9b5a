// SPDX-License-Identifier: MIT
// The built vornship and its two output streams: which stream the texts go
// to, a quiet run, a terminal that must not get the raw bytes of a file, and
// an output name that is a folder or shares the file system of the stream.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/table.h"
#include "tests/transfer/vornship_test_support.h"

namespace vorn::testing {
namespace {

const std::string kBinary = VORNSHIP_BINARY;

const std::string kDescription = "German umlauts" + std::string(16, ' ');  // 30
const Table kTable = MultiplyTable(5, 3);
const ImageSpec kFilter = PackedImageSpec(kDescription, kTable);

std::string Show(const std::optional<Bytes>& bytes) {
  if (!bytes) return "<missing>";
  return std::string(bytes->begin(), bytes->end());
}

std::string Usage() { return std::string(kUsageText); }

// --quiet or -q anywhere: no banner, nothing on success; a failure's message
// (the usage text for a usage error) on standard error; the exit code as
// without it.
TEST(VornshipStreams, AQuietRunPrintsOnlyAFailureOnStandardError) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string errors;
    bool written;  // o.tbl holds the table afterwards
  };
  const Case kCases[] = {
      {"success, long form first", {"--quiet", "f", "o.tbl"}, 0, "", true},
      {"success, short form last", {"f", "o.tbl", "-q"}, 0, "", true},
      {"between the names, with the switch", {"f", "-q", "o.tbl", "/i"}, 0, "", true},
      {"given twice", {"-q", "f", "--quiet", "o.tbl"}, 0, "", true},
      {"a failure", {"f", "missing.tbl", "o", "-q"}, 6, "File missing.tbl not found\n", false},
      {"a source that is missing", {"-q", "none", "o.tbl"}, 2, "File none.com not found\n", false},
      {"a usage error", {"-q", "f"}, 1, Usage(), false},
      {"a fourth name", {"a", "b", "c", "d", "--quiet"}, 1, Usage(), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("f.com", BuildImage(kFilter));
    const RunResult result = RunProgram(kBinary, c.arguments, dir.path());
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(dir.Exists("o.tbl"), c.written);
  }
  // Asked for, the help is printed all the same; -q is no name.
  TempDir dir;
  EXPECT_EQ(RunProgram(kBinary, {"-q", "--help"}, dir.path()).output, kHelpText);
  dir.Write("f.com", BuildImage(kFilter));
  EXPECT_EQ(RunProgram(kBinary, {"f", "-q", "-q.tbl"}, dir.path()).exitCode, 0);
  EXPECT_TRUE(dir.Exists("-q.tbl"));
  EXPECT_FALSE(dir.Exists("-q"));
}

// Bytes of a file or a file name that would be commands to a terminal are
// shown in caret form there, on whichever stream the text goes; down a pipe
// they go as they are.
TEST(VornshipStreams, ControlBytesFromFilesReachATerminalInCaretForm) {
  ImageSpec colour = kFilter;
  colour.signature = "\x1b[31m\x7f";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string raw;    // the message as it goes down a pipe
    std::string caret;  // the message as a terminal gets it
  };
  const Case kCases[] = {
      {"the signature of an unknown version",
       {"esc", "o.tbl"},
       4,
       "Unknown programme version \x1b[31m\x7f in esc.com",
       "Unknown programme version ^[[31m^? in esc.com"},
      {"a file name",
       {"a\x01\x1b]0;b\x07", "o.tbl"},
       2,
       "File a\x01\x1b]0;b\x07.com not found",
       "File a^A^[]0;b^G.com not found"},
      {"the excerpt of a bad line",
       {"f", "bad.tbl", "o"},
       9,
       "Illegal directive Q\tx\x1b[2J in file bad.tbl",
       "Illegal directive Q^Ix^[[2J in file bad.tbl"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("f.com", BuildImage(kFilter));
    dir.Write("esc.com", BuildImage(colour));
    dir.Write("bad.tbl", std::string("V VORN10\r\nQ\tx\x1b[2J; comment\r\n"));

    RunResult result = RunProgram(kBinary, c.arguments, dir.path());
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, FailureOutput(c.raw));

    result = RunOnTerminal(kBinary, c.arguments, dir.path(), {.output = true, .errors = true});
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_EQ(result.output, FailureOutput(c.caret));
    EXPECT_EQ(result.errors, "");

    // Quiet, the message goes to standard error: a terminal there gets the
    // caret form even when standard output is a pipe, a pipe there the bytes.
    std::vector<std::string> quiet = c.arguments;
    quiet.push_back("-q");
    result = RunOnTerminal(kBinary, quiet, dir.path(), {.output = false, .errors = true});
    EXPECT_EQ(result.errors, c.caret + "\n");
    result = RunOnTerminal(kBinary, quiet, dir.path(), {.output = true, .errors = false});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, c.raw + "\n");
  }
  // The fixed texts themselves are unchanged on a terminal.
  TempDir dir;
  const RunResult usage = RunOnTerminal(kBinary, {"f"}, dir.path(), {.output = true});
  EXPECT_EQ(usage.output, std::string(kUsageText) + std::string(kBannerText));
}

// The name as given, before ".com" is appended, counts as the output only
// when it is a pipe or a device: a folder of that name leaves the output
// NAME.com, and the folder as it was.
TEST(VornshipStreams, AFolderOfTheOutputsNameIsNoOutput) {
  TempDir dir;
  dir.Write("f.com", BuildImage(kFilter));
  dir.Write("t.tbl", std::string("V VORN10\r\nD Two\r\nT 1 2\r\n"));
  ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
  Table table = IdentityTable();
  table[1] = 2;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"f", "f.com", "out"}, {"f", "t.tbl", "out"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const RunResult result = RunProgram(kBinary, arguments, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, SuccessOutput());
    struct stat info {};
    ASSERT_EQ(::stat((dir / "out").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(dir.Exists("out.com"));
  }
  EXPECT_EQ(Show(dir.Read("out.com")),
            Show(ExpectedImage(kFilter, FitText("Two", 30), "out     ", table)));
}

// Standard output sent into a file of its own is no output of the run, also
// when it lies on the file system of an existing output (the same device,
// another file): the banner stays on standard output.
TEST(VornshipStreams, ALogBesideTheOutputGetsTheBanner) {
  TempDir dir;
  dir.Write("f.com", BuildImage(kFilter));
  dir.Write("new.com", std::string("old"));
  const RunResult result =
      RunProgram("/bin/sh", {"-c", "exec '" + kBinary + "' f new.com > log.txt"}, dir.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(dir.ReadText("log.txt"), SuccessOutput());
  EXPECT_EQ(Show(dir.Read("new.com")),
            Show(ExpectedImage(kFilter, kDescription, "new     ", kTable)));
}

// Two file systems number their files alike: on two fresh tmpfs mounts the
// first file of each has the same inode number. A log there is still no
// output of the run. Needs a private mount namespace (unshare -rm).
TEST(VornshipStreams, ALogOnAnotherFileSystemWithTheSameInodeGetsTheBanner) {
  if (::access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "no unshare";
  TempDir dir;
  dir.Write("f.com", BuildImage(kFilter));
  ASSERT_EQ(::mkdir((dir / "a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "b").c_str(), 0755), 0);
  const std::string script =
      "mount -t tmpfs none a && mount -t tmpfs none b || exit 99\n"
      "echo old > a/new.com && : > b/log.txt\n"
      "[ \"$(stat -c %i a/new.com)\" = \"$(stat -c %i b/log.txt)\" ] || exit 98\n"
      "[ \"$(stat -c %d a/new.com)\" != \"$(stat -c %d b/log.txt)\" ] || exit 98\n"
      "'" +
      kBinary +
      "' f a/new.com > b/log.txt; code=$?\n"
      "cat b/log.txt; exit $code\n";
  const RunResult result =
      RunProgram("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", script}, dir.path());
  if (result.exitCode == 99 || result.exitCode == 98 ||
      result.errors.find("unshare") != std::string::npos)
    GTEST_SKIP() << "no private tmpfs mounts here: " << result.errors;
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, SuccessOutput());
  EXPECT_EQ(result.errors, "");
}

}  // namespace
}  // namespace vorn::testing
