// The host file services: names found without regard to case, whole-file
// reads, and safe replacement with its faults made to happen for real.
#include "core/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/core/test_files.h"

namespace vorn {
namespace {

using testing::FileMode;
using testing::ReadFile;
using testing::RunAsNobody;
using testing::RunningAsRoot;
using testing::TempDir;
using testing::WriteFile;

class HostFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(HostFilesTest, ResolvesNamesWithoutRegardToCase) {
  ASSERT_EQ(mkdir((dir / "DIR").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir / "DIR/Sub").c_str(), 0777), 0);
  WriteFile(dir / "DIR/Sub/FILE", "x");
  WriteFile(dir / "GERMAN.COM", "x");
  WriteFile(dir / "both", "x");
  WriteFile(dir / "BOTH", "x");
  WriteFile(dir / "\x8E\x99\x9A\x80.COM", "x");  // code page 437 capitals

  struct Case {
    const char* name;
    std::string given;
    std::string resolved;
  };
  const Case kCases[] = {
      {"exact name", dir / "GERMAN.COM", dir / "GERMAN.COM"},
      {"other case", dir / "german.com", dir / "GERMAN.COM"},
      {"mixed case", dir / "German.Com", dir / "GERMAN.COM"},
      {"through directories", dir / "dir/sub/file", dir / "DIR/Sub/FILE"},
      {"exact beats folded", dir / "both", dir / "both"},
      {"code page letters", dir / "\x84\x94\x81\x87.com", dir / "\x8E\x99\x9A\x80.COM"},
      {"other high bytes are no letters", dir / "\x84\x94\x81\x88.com",
       dir / "\x84\x94\x81\x88.com"},
      {"nothing matches", dir / "nosuch/file", dir / "nosuch/file"},
      {"new file in a folded directory", dir / "dir/new.tbl", dir / "DIR/new.tbl"},
      {"new file kept as given", dir / "NEW.TBL", dir / "NEW.TBL"},
      {"directory with a slash", dir / "dir/", dir / "DIR/"},
      {"dot components", dir / "dir/./sub/../sub/FILE", dir / "DIR/./Sub/../Sub/FILE"},
      {"empty name", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveExistingName(c.given), c.resolved);
  }
}

TEST_F(HostFilesTest, ResolvesRelativeNames) {
  ASSERT_EQ(mkdir((dir / "Samples").c_str(), 0777), 0);
  WriteFile(dir / "Samples/GERMAN.COM", "x");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const std::string inside = ResolveExistingName("samples/german.com");
  ASSERT_EQ(chdir("Samples"), 0);
  const std::string here = ResolveExistingName("German.com");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(inside, "Samples/GERMAN.COM");
  EXPECT_EQ(here, "GERMAN.COM");
}

TEST_F(HostFilesTest, ReadsWholeFilesUpToTheLimit) {
  WriteFile(dir / "TEN", "0123456789");
  struct Case {
    const char* name;
    std::string file;
    std::size_t limit;
    FileReadResult result;
  };
  const Case kCases[] = {
      {"at the limit", dir / "TEN", 10, FileReadResult::Read},
      {"under the limit", dir / "TEN", 11, FileReadResult::Read},
      {"one byte over", dir / "TEN", 9, FileReadResult::TooLong},
      {"other case", dir / "ten", 10, FileReadResult::Read},
      {"missing", dir / "NONE", 10, FileReadResult::CannotOpen},
      {"directory", dir.path(), 10, FileReadResult::CannotOpen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = {42};
    EXPECT_EQ(ReadFileBytes(c.file, c.limit, bytes), c.result);
    if (c.result == FileReadResult::Read) {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    } else {
      EXPECT_EQ(bytes, std::vector<std::uint8_t>{42}) << "bytes change only with Read";
    }
  }
}

TEST_F(HostFilesTest, ReadsWithoutWritePermission) {
  const std::string file = dir / "RO.COM";
  WriteFile(file, "read only");
  chmod(file.c_str(), 0444);
  const int result = RunAsNobody([&file] {
    std::vector<std::uint8_t> bytes;
    const bool reads = ReadFileBytes(file, 100, bytes) == FileReadResult::Read;
    return (reads ? 1 : 0) | (CanOpenForReading(file) ? 2 : 0) |
           (CanOpenForReadingAndWriting(file) ? 4 : 0);
  });
  EXPECT_EQ(result, 1 | 2);
}

TEST_F(HostFilesTest, TellsWhichFilesCanBeOpened) {
  WriteFile(dir / "Plain", "x");
  EXPECT_TRUE(CanOpenForReading(dir / "plain"));
  EXPECT_TRUE(CanOpenForReadingAndWriting(dir / "PLAIN"));
  EXPECT_FALSE(CanOpenForReading(dir / "missing"));
  EXPECT_FALSE(CanOpenForReadingAndWriting(dir / "missing"));
  EXPECT_FALSE(CanOpenForReading(dir.path()));
  EXPECT_FALSE(CanOpenForReadingAndWriting(dir.path()));
}

TEST_F(HostFilesTest, ReplacesAFileAndKeepsItsMode) {
  const std::string file = dir / "OUT.COM";
  WriteFile(file, "old bytes that are longer");
  chmod(file.c_str(), 0640);
  EXPECT_EQ(ReplaceFile(file, "new"), ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(FileMode(file), 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"OUT.COM"});
}

TEST_F(HostFilesTest, ReplacesTheFileFoundWithoutRegardToCase) {
  WriteFile(dir / "GERMAN.COM", "old");
  EXPECT_EQ(ReplaceFile(dir / "german.com", "new"), ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(dir / "GERMAN.COM"), "new");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"GERMAN.COM"});
}

TEST_F(HostFilesTest, CreatesANewFileWithTheUsualMode) {
  const mode_t old = umask(022);
  const ReplaceResult result = ReplaceFile(dir / "NEW.TBL", std::string(100000, 'n'));
  umask(old);
  EXPECT_EQ(result, ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(dir / "NEW.TBL"), std::string(100000, 'n'));
  EXPECT_EQ(FileMode(dir / "NEW.TBL"), 0644u);
  EXPECT_EQ(ReplaceFile(dir / "EMPTY", ""), ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(dir / "EMPTY"), "");
}

TEST_F(HostFilesTest, FollowsSymbolicLinksAndKeepsThem) {
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0777), 0);
  WriteFile(dir / "real/TARGET.COM", "old");
  ASSERT_EQ(symlink("real/TARGET.COM", (dir / "LINK.COM").c_str()), 0);
  ASSERT_EQ(symlink("LINK.COM", (dir / "CHAIN.COM").c_str()), 0);

  EXPECT_EQ(ReplaceFile(dir / "CHAIN.COM", "new"), ReplaceResult::Replaced);
  struct stat st;
  ASSERT_EQ(lstat((dir / "LINK.COM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat((dir / "CHAIN.COM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir / "real/TARGET.COM"), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CHAIN.COM", "LINK.COM", "real"}));

  // A link to a file that does not exist yet creates it.
  ASSERT_EQ(symlink("real/LATER.TBL", (dir / "DANGLING").c_str()), 0);
  EXPECT_EQ(ReplaceFile(dir / "DANGLING", "later"), ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(dir / "real/LATER.TBL"), "later");

  ASSERT_EQ(symlink("LOOP", (dir / "LOOP").c_str()), 0);
  EXPECT_EQ(ReplaceFile(dir / "LOOP", "x"), ReplaceResult::CannotOpen);
}

TEST_F(HostFilesTest, RewritesAFileWithSeveralNamesInPlace) {
  WriteFile(dir / "ONE", "old old old");
  ASSERT_EQ(link((dir / "ONE").c_str(), (dir / "TWO").c_str()), 0);
  EXPECT_EQ(ReplaceFile(dir / "ONE", "new"), ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(dir / "ONE"), "new");
  EXPECT_EQ(ReadFile(dir / "TWO"), "new");
}

TEST_F(HostFilesTest, RefusesWhatCannotBeWrittenAndLeavesItAlone) {
  struct Case {
    const char* name;
    std::string target;
  };
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
  const Case kCases[] = {
      {"missing directory", dir / "missing/OUT.COM"},
      {"a directory", dir / "sub"},
      {"a directory with a slash", dir / "sub/"},
      {"a file used as a directory", dir / "sub/FILE/OUT"},
      {"empty name", ""},
  };
  WriteFile(dir / "sub/FILE", "file");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceFile(c.target, "x"), ReplaceResult::CannotOpen);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"sub"});
  EXPECT_EQ(ReadFile(dir / "sub/FILE"), "file");
}

TEST_F(HostFilesTest, RefusesAWriteProtectedFileOrDirectory) {
  // Root may write anything, so the attempts run as "nobody".
  ASSERT_EQ(mkdir((dir / "locked").c_str(), 0777), 0);
  WriteFile(dir / "locked/OLD.COM", "old");
  WriteFile(dir / "RO.COM", "protected");
  chmod((dir / "RO.COM").c_str(), 0444);
  chmod((dir / "locked/OLD.COM").c_str(), 0666);
  chmod((dir / "locked").c_str(), 0555);

  const std::string readOnly = dir / "RO.COM";
  const std::string inLocked = dir / "locked/OLD.COM";
  const std::string newInLocked = dir / "locked/NEW.COM";
  const int result = RunAsNobody([&] {
    return static_cast<int>(ReplaceFile(readOnly, "x")) * 100 +
           static_cast<int>(ReplaceFile(inLocked, "x")) * 10 +
           static_cast<int>(ReplaceFile(newInLocked, "x"));
  });
  const int cannot = static_cast<int>(ReplaceResult::CannotOpen);
  EXPECT_EQ(result, cannot * 111);
  EXPECT_EQ(ReadFile(readOnly), "protected");
  EXPECT_EQ(FileMode(readOnly), 0444u);
  EXPECT_EQ(ReadFile(inLocked), "old");
  EXPECT_EQ(ReadFile(newInLocked), "<missing>");
}

// A file that grants nobody the right to write it is write-protected for
// whoever runs the program, root included (the kernel would let root write it).
TEST_F(HostFilesTest, AFileWithoutWriteBitsIsWriteProtectedForEveryone) {
  struct Case {
    const char* name;
    mode_t mode;
    bool protectedFile;
  };
  const Case kCases[] = {
      {"read only for all", 0444, true},      {"no bits at all", 0000, true},
      {"read and execute only", 0555, true},  {"only the group may write", 0464, false},
      {"only others may write", 0446, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / "RO.COM";
    WriteFile(file, "protected");
    chmod(file.c_str(), c.mode);
    if (c.protectedFile) {
      EXPECT_FALSE(CanOpenForReadingAndWriting(file));
      EXPECT_EQ(ReplaceFile(file, "x"), ReplaceResult::CannotOpen);
      EXPECT_EQ(ReplaceFile(dir / "ro.com", "x"), ReplaceResult::CannotOpen) << "found by case";
      EXPECT_EQ(FileMode(file), c.mode);
      chmod(file.c_str(), 0644);  // so that an ordinary user may read it back
      EXPECT_EQ(ReadFile(file), "protected");
    } else if (RunningAsRoot()) {
      EXPECT_TRUE(CanOpenForReadingAndWriting(file));
      EXPECT_EQ(ReplaceFile(file, "x"), ReplaceResult::Replaced);
      EXPECT_EQ(ReadFile(file), "x");
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"RO.COM"});
    chmod(file.c_str(), 0644);
  }
}

// A directory that may be written and entered but not listed cannot be
// opened to sync the rename; the new file is in place all the same.
TEST_F(HostFilesTest, ReplacesInADirectoryThatCannotBeListed) {
  ASSERT_EQ(mkdir((dir / "blind").c_str(), 0777), 0);
  WriteFile(dir / "blind/OLD.COM", "old");
  chmod((dir / "blind/OLD.COM").c_str(), 0666);
  chmod((dir / "blind").c_str(), 0333);
  const std::string old = dir / "blind/OLD.COM";
  const std::string fresh = dir / "blind/NEW.COM";
  const int result = RunAsNobody([&] {
    return static_cast<int>(ReplaceFile(old, "new")) * 10 +
           static_cast<int>(ReplaceFile(fresh, "fresh"));
  });
  chmod((dir / "blind").c_str(), 0777);
  EXPECT_EQ(result, static_cast<int>(ReplaceResult::Replaced) * 11);
  EXPECT_EQ(ReadFile(old), "new");
  EXPECT_EQ(ReadFile(fresh), "fresh");
}

TEST_F(HostFilesTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string file = dir / "KEEP.COM";
  WriteFile(file, "the old image");
  chmod(file.c_str(), 0604);
  // Writes past 1000 bytes fail in the child (EFBIG).
  const int result = testing::RunWithFileSizeLimit(
      1000, [&file] { return static_cast<int>(ReplaceFile(file, std::string(5000, 'x'))); });
  EXPECT_EQ(result, static_cast<int>(ReplaceResult::WriteError));
  EXPECT_EQ(ReadFile(file), "the old image");
  EXPECT_EQ(FileMode(file), 0604u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"KEEP.COM"});

  const int created = testing::RunWithFileSizeLimit(
      1000, [&] { return static_cast<int>(ReplaceFile(dir / "NEW.COM", std::string(5000, 'x'))); });
  EXPECT_EQ(created, static_cast<int>(ReplaceResult::WriteError));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"KEEP.COM"});
}

TEST_F(HostFilesTest, WritesDevicesInPlaceAndReportsTheirFaults) {
  if (access("/dev/full", W_OK) != 0 || access("/dev/null", W_OK) != 0) {
    GTEST_SKIP() << "/dev/full and /dev/null are needed";
  }
  EXPECT_EQ(ReplaceFile("/dev/full", "x"), ReplaceResult::WriteError);
  EXPECT_EQ(ReplaceFile("/dev/null", "x"), ReplaceResult::Replaced);
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is never replaced by a file";
}

TEST_F(HostFilesTest, WritesIntoAPipe) {
  const std::string fifo = dir / "PIPE";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  // The reader runs in a child; the pipe holds the few bytes written.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    alarm(30);  // never outlive a writer that does not come
    const std::string got = ReadFile(fifo);
    _exit(got == "through the pipe" ? 0 : 1);
  }
  const ReplaceResult result = ReplaceFile(fifo, "through the pipe");
  if (result != ReplaceResult::Replaced) kill(reader, SIGKILL);
  EXPECT_EQ(result, ReplaceResult::Replaced);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(HostFilesTest, AFileTheTemporaryCannotOwnIsRewrittenInPlace) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to give the file to another owner";
  const std::string file = dir / "ROOTS.COM";
  WriteFile(file, "root's old file");
  chmod(file.c_str(), 0666);  // "nobody" may write it but cannot give a new file to root
  const int result =
      RunAsNobody([&file] { return static_cast<int>(ReplaceFile(file, "nobody's bytes")); });
  EXPECT_EQ(result, static_cast<int>(ReplaceResult::Replaced));
  EXPECT_EQ(ReadFile(file), "nobody's bytes");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u) << "the owner stays";
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ROOTS.COM"});
}

TEST_F(HostFilesTest, RootKeepsTheOwnerOfAReplacedFile) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to make a file of another owner";
  const std::string file = dir / "NOBODYS.COM";
  WriteFile(file, "old");
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  EXPECT_EQ(ReplaceFile(file, "new"), ReplaceResult::Replaced);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(ReadFile(file), "new");
}

}  // namespace
}  // namespace vorn
