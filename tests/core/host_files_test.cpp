// SPDX-License-Identifier: MIT
// The host file services: names found without regard to case, whole-file
// reads, and safe replacement with its faults made to happen for real.
#include "core/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/file_names.h"
#include "core/filter_image.h"
#include "core/table_file.h"
#include "tests/core/test_files.h"
#include "tests/support/images.h"

namespace vorn {
namespace {

using testing::FileMode;
using testing::ReadFile;
using testing::RunAsNobody;
using testing::RunningAsRoot;
using testing::TempDir;
using testing::WriteFile;

// The names in folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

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

// A folder that holds the same name in two cases: every use takes the file of
// exactly the name given, the search without regard to case only a name that
// neither is (the first in byte order). The typed spelling of a name comes
// before the program's folded one.
TEST_F(HostFilesTest, TheExactNameWinsForEveryUse) {
  const testing::ImageSpec mixed = testing::PackedImageSpec("Mixed case", testing::IdentityTable());
  const testing::ImageSpec capitals =
      testing::PackedImageSpec("Capitals  ", testing::IdentityTable());
  WriteFile(dir / "German.Com", testing::BuildImage(mixed));
  WriteFile(dir / "GERMAN.COM", testing::BuildImage(capitals));
  struct Case {
    const char* given;
    const char* found;
    const char* description;
  };
  constexpr Case kCases[] = {
      {"German.Com", "German.Com", "Mixed case"},
      {"GERMAN.COM", "GERMAN.COM", "Capitals  "},
      {"german.com", "GERMAN.COM", "Capitals  "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    const std::string given = dir / c.given;
    EXPECT_EQ(ResolveExistingName(given), dir / c.found);
    FilterImage image;
    ImageContents contents;
    ASSERT_EQ(ReadFilterImage(given, image, contents), ImageReadResult::ImageLoaded);
    EXPECT_EQ(contents.description, c.description);
  }
  EXPECT_EQ(ResolveFileName(TypedName(dir / "German.Com", dir / "german.com")), dir / "German.Com");
  EXPECT_EQ(ResolveFileName(TypedName(dir / "GERMAN.com", dir / "german.com")), dir / "german.com");

  EXPECT_EQ(ReplaceFile(dir / "German.Com", "new"), ReplaceResult::Replaced);
  EXPECT_EQ(ReadFile(dir / "German.Com"), "new");
  const testing::Bytes capitalBytes = testing::BuildImage(capitals);
  EXPECT_EQ(ReadFile(dir / "GERMAN.COM"), std::string(capitalBytes.begin(), capitalBytes.end()));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"GERMAN.COM", "German.Com"}));
}

// Told to take a name exactly as given, every reader finds only a file of
// those very bytes, and every writer replaces only such a file (or makes a
// new one of that name beside a file that differs in case alone).
TEST_F(HostFilesTest, ReadersAndWritersTakeANameExactlyAsGivenWhenToldSo) {
  const testing::Bytes imageBytes =
      testing::BuildImage(testing::PackedImageSpec("Image     ", testing::IdentityTable()));
  const std::string image(imageBytes.begin(), imageBytes.end());
  const std::string table = FormatTableFile(testing::IdentityTable(), "Table", 5);

  struct Reader {
    const char* name;
    const std::string* content;  // what the file holds
    std::function<bool(const std::string& name, NameLookup lookup)> reads;
  };
  const Reader kReaders[] = {
      {"ReadFileBytes", &image,
       [](const std::string& name, NameLookup lookup) {
         std::vector<std::uint8_t> bytes;
         return ReadFileBytes(name, 100000, bytes, lookup) == FileReadResult::Read;
       }},
      {"ReadFilterImage", &image,
       [](const std::string& name, NameLookup lookup) {
         FilterImage read;
         ImageContents contents;
         return ReadFilterImage(name, read, contents, nullptr, lookup) ==
                ImageReadResult::ImageLoaded;
       }},
      {"ReadTableFile", &table,
       [](const std::string& name, NameLookup lookup) {
         return ReadTableFile(name, 5, {}, lookup).contents.has_value();
       }},
  };
  struct Given {
    const char* name;
    const char* given;
    bool foundExactly;
  };
  constexpr Given kGiven[] = {
      {"the name as it is", "DIR/FILE.COM", true},
      {"another case", "DIR/file.com", false},
      {"a folder in another case", "dir/FILE.COM", false},
  };
  ASSERT_EQ(mkdir((dir / "DIR").c_str(), 0777), 0);
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    WriteFile(dir / "DIR/FILE.COM", *reader.content);
    for (const Given& g : kGiven) {
      SCOPED_TRACE(g.name);
      EXPECT_TRUE(reader.reads(dir / g.given, NameLookup::CaseBlind));
      EXPECT_EQ(reader.reads(dir / g.given, NameLookup::Exact), g.foundExactly);
    }
  }

  struct Writer {
    const char* name;
    const std::string* content;  // what it writes
    std::function<bool(const std::string& name, NameLookup lookup)> writes;
  };
  const Writer kWriters[] = {
      {"ReplaceFile", &image,
       [&](const std::string& name, NameLookup lookup) {
         return ReplaceFile(name, image, lookup) == ReplaceResult::Replaced;
       }},
      {"ReplaceFile with its calls", &image,
       [&](const std::string& name, NameLookup lookup) {
         return ReplaceFile(name, image, SystemReplaceCalls(), lookup) == ReplaceResult::Replaced;
       }},
      {"WriteFilterImage", &image,
       [&](const std::string& name, NameLookup lookup) {
         FilterImage parsed;
         ImageContents contents;
         if (ParseFilterImage(imageBytes, parsed, contents) != ImageReadResult::ImageLoaded) {
           return false;
         }
         return WriteFilterImage(parsed, contents, name, lookup) == ImageWriteResult::ImageWritten;
       }},
      {"WriteTableFile", &table,
       [](const std::string& name, NameLookup lookup) {
         return WriteTableFile(name, testing::IdentityTable(), "Table", 5, lookup) ==
                TableWriteResult::Written;
       }},
  };
  struct Target {
    const char* name;
    const char* given;
    NameLookup lookup;
    bool written;
    std::vector<std::string> names;  // in DIR afterwards
    const char* changed;             // the file that now holds what was written
  };
  const Target kTargets[] = {
      {"exact, the name as it is",
       "DIR/FILE.COM",
       NameLookup::Exact,
       true,
       {"FILE.COM"},
       "DIR/FILE.COM"},
      {"exact, another case",
       "DIR/file.com",
       NameLookup::Exact,
       true,
       {"FILE.COM", "file.com"},
       "DIR/file.com"},
      {"exact, a folder in another case",
       "dir/FILE.COM",
       NameLookup::Exact,
       false,
       {"FILE.COM"},
       nullptr},
      {"case-blind, another case",
       "DIR/file.com",
       NameLookup::CaseBlind,
       true,
       {"FILE.COM"},
       "DIR/FILE.COM"},
      {"case-blind, a folder in another case",
       "dir/FILE.COM",
       NameLookup::CaseBlind,
       true,
       {"FILE.COM"},
       "DIR/FILE.COM"},
  };
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    for (const Target& t : kTargets) {
      SCOPED_TRACE(t.name);
      TempDir scratch;
      ASSERT_EQ(mkdir((scratch / "DIR").c_str(), 0777), 0);
      WriteFile(scratch / "DIR/FILE.COM", "old");
      EXPECT_EQ(writer.writes(scratch / t.given, t.lookup), t.written);
      EXPECT_EQ(NamesIn(scratch / "DIR"), t.names);
      if (t.changed != nullptr) {
        EXPECT_EQ(ReadFile(scratch / t.changed), *writer.content);
      }
      if (t.changed == nullptr || std::string(t.changed) != "DIR/FILE.COM") {
        EXPECT_EQ(ReadFile(scratch / "DIR/FILE.COM"), "old");
      }
    }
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
  WriteFile(dir / "RO.COM", "protected");
  chmod((dir / "RO.COM").c_str(), 0444);
  chmod((dir / "locked").c_str(), 0555);

  const std::string readOnly = dir / "RO.COM";
  const std::string newInLocked = dir / "locked/NEW.COM";
  const int result = RunAsNobody([&] {
    return static_cast<int>(ReplaceFile(readOnly, "x")) * 10 +
           static_cast<int>(ReplaceFile(newInLocked, "x"));
  });
  const int cannot = static_cast<int>(ReplaceResult::CannotOpen);
  EXPECT_EQ(result, cannot * 11);
  EXPECT_EQ(ReadFile(readOnly), "protected");
  EXPECT_EQ(FileMode(readOnly), 0444u);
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

// The calls of a replacement, logged as "call file" with each file named by
// its part: "temp" for the temporary file, "dir" for the target's directory,
// else its base name. The entry named by failAt fails with failWith instead
// of being made (a failing close still closes, a failing write writes half).
class CallLog {
 public:
  CallLog(std::string dir, std::string failAt = {}, int failWith = 0)
      : dir_(std::move(dir)), failAt_(std::move(failAt)), failWith_(failWith) {}

  // The file system type the log reports: a disk unless told otherwise, so
  // that the syncs show wherever the test directory lies.
  void ReportFileSystem(long type) { fileSystem_ = type; }
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  const std::vector<std::string>& entries() const { return entries_; }

  ReplaceCalls Calls() {
    const ReplaceCalls& real = SystemReplaceCalls();
    ReplaceCalls calls;
    calls.open = [this, &real](const char* path, int flags) {
      if (Fails("open " + Name(path))) return -1;
      return Opened(real.open(path, flags), path);
    };
    calls.access = [this, &real](const char* path, int mode) {
      return Fails("access " + Name(path)) ? -1 : real.access(path, mode);
    };
    calls.fstatfs = [this](int, struct statfs* info) {
      *info = {};
      info->f_type = fileSystem_;
      return 0;
    };
    calls.mkostemp = [this, &real](char* pattern) {
      if (Fails("mkostemp " + Name(pattern))) return -1;
      return Opened(real.mkostemp(pattern), pattern);
    };
    calls.fchown = [this, &real](int fd, uid_t owner, gid_t group) {
      return Fails("fchown " + NameOf(fd)) ? -1 : real.fchown(fd, owner, group);
    };
    calls.fchmod = [this, &real](int fd, mode_t mode) {
      return Fails("fchmod " + NameOf(fd)) ? -1 : real.fchmod(fd, mode);
    };
    calls.fallocate = [this, &real](int fd, int mode, off_t offset, off_t length) {
      const std::string entry = "fallocate " + NameOf(fd) + " " + std::to_string(length);
      return Fails(entry) ? -1 : real.fallocate(fd, mode, offset, length);
    };
    // A failing write has put half its bytes on the disk when the room ran out.
    calls.write = [this, &real](int fd, const void* data, std::size_t size) -> ssize_t {
      if (!Fails("write " + NameOf(fd))) return real.write(fd, data, size);
      const int error = errno;
      real.write(fd, data, size / 2);
      errno = error;
      return -1;
    };
    calls.pwrite = [this, &real](int fd, const void* data, std::size_t size,
                                 off_t offset) -> ssize_t {
      if (!Fails("pwrite " + NameOf(fd) + " at " + std::to_string(offset)))
        return real.pwrite(fd, data, size, offset);
      const int error = errno;
      real.pwrite(fd, data, size / 2, offset);
      errno = error;
      return -1;
    };
    calls.ftruncate = [this, &real](int fd, off_t length) {
      const std::string entry = "ftruncate " + NameOf(fd) + " " + std::to_string(length);
      return Fails(entry) ? -1 : real.ftruncate(fd, length);
    };
    calls.fsync = [this, &real](int fd) {
      return Fails("fsync " + NameOf(fd)) ? -1 : real.fsync(fd);
    };
    calls.close = [this, &real](int fd) {
      const bool fails = Fails("close " + NameOf(fd));
      const int result = real.close(fd);
      return fails ? -1 : result;
    };
    calls.rename = [this, &real](const char* from, const char* to) {
      return Fails("rename " + Name(from) + " " + Name(to)) ? -1 : real.rename(from, to);
    };
    calls.unlink = [this, &real](const char* path) {
      return Fails("unlink " + Name(path)) ? -1 : real.unlink(path);
    };
    calls.create = [this, &real](const char* path, int flags, mode_t mode) {
      if (Fails("create " + Name(path))) return -1;
      return Opened(real.create(path, flags, mode), path);
    };
    // The looks change nothing, so the log leaves them out; named by failAt
    // they fail all the same.
    calls.stat = [this, &real](const char* path, struct stat* st) {
      return FailsUnlogged("stat " + Name(path)) ? -1 : real.stat(path, st);
    };
    calls.lstat = [this, &real](const char* path, struct stat* st) {
      return FailsUnlogged("lstat " + Name(path)) ? -1 : real.lstat(path, st);
    };
    calls.fstat = [this, &real](int fd, struct stat* st) {
      return FailsUnlogged("fstat " + NameOf(fd)) ? -1 : real.fstat(fd, st);
    };
    return calls;
  }

 private:
  // Logs entry; true (errno set) when it is the one to fail.
  bool Fails(const std::string& entry) {
    entries_.push_back(entry);
    return FailsUnlogged(entry);
  }
  bool FailsUnlogged(const std::string& entry) const {
    if (entry != failAt_) return false;
    errno = failWith_;
    return true;
  }
  int Opened(int fd, const std::string& path) {
    if (fd >= 0) fds_[fd] = Name(path);
    return fd;
  }
  std::string Name(const std::string& path) const {
    if (path == dir_) return "dir";
    const std::string base = path.substr(path.rfind('/') + 1);
    return base.rfind(".vorn-", 0) == 0 ? "temp" : base;
  }
  std::string NameOf(int fd) const {
    const auto found = fds_.find(fd);
    return found == fds_.end() ? "fd" + std::to_string(fd) : found->second;
  }

  std::string dir_;
  std::string failAt_;
  int failWith_;
  std::vector<std::string> entries_;
  std::map<int, std::string> fds_;
  long fileSystem_ = 0xEF53;  // ext4
};

// A file is in its place only once its bytes are on the disk, and the rename
// only once the directory is: write, fsync, close, rename, fsync of the directory.
TEST_F(HostFilesTest, ReplacesInTheOrderThatSurvivesACrash) {
  WriteFile(dir / "OUT.COM", "old");
  CallLog replacing(dir.path());
  EXPECT_EQ(ReplaceFile(dir / "OUT.COM", "new", replacing.Calls()), ReplaceResult::Replaced);
  EXPECT_EQ(replacing.entries(), (std::vector<std::string>{
                                     "access OUT.COM",  // the old file may be written at all
                                     "mkostemp temp",
                                     "fchmod temp",
                                     "write temp",
                                     "fsync temp",
                                     "close temp",
                                     "rename temp OUT.COM",
                                     "open dir",
                                     "fsync dir",
                                     "close dir",
                                 }));
  EXPECT_EQ(ReadFile(dir / "OUT.COM"), "new");

  CallLog creating(dir.path());
  EXPECT_EQ(ReplaceFile(dir / "NEW.COM", "fresh", creating.Calls()), ReplaceResult::Replaced);
  EXPECT_EQ(creating.entries(), (std::vector<std::string>{
                                    "mkostemp temp",
                                    "fchmod temp",
                                    "write temp",
                                    "fsync temp",
                                    "close temp",
                                    "rename temp NEW.COM",
                                    "open dir",
                                    "fsync dir",
                                    "close dir",
                                }));
  EXPECT_EQ(ReadFile(dir / "NEW.COM"), "fresh");
}

// In memory (tmpfs, ramfs) there is nothing to sync: the same steps without
// either fsync.
TEST_F(HostFilesTest, MakesNoSyncOnAFileSystemInMemory) {
  for (long type : {0x01021994L, 0x858458F6L}) {
    SCOPED_TRACE(type);
    WriteFile(dir / "OUT.COM", "old");
    CallLog log(dir.path());
    log.ReportFileSystem(type);
    EXPECT_EQ(ReplaceFile(dir / "OUT.COM", "new", log.Calls()), ReplaceResult::Replaced);
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{"access OUT.COM", "mkostemp temp", "fchmod temp",
                                        "write temp", "close temp", "rename temp OUT.COM"}));
    EXPECT_EQ(ReadFile(dir / "OUT.COM"), "new");
  }
}

// Each step that can fail, failing: the old file stays as it was and the
// temporary file goes, up to the rename; a failed sync of the directory is
// reported with the new file in place.
TEST_F(HostFilesTest, AFailedStepOfTheReplacementLeavesTheOldFile) {
  struct Case {
    const char* failAt;
    int error;
    ReplaceResult result;
    const char* content;
  };
  const Case kCases[] = {
      {"fchmod temp", EPERM, ReplaceResult::WriteError, "old"},
      {"write temp", ENOSPC, ReplaceResult::WriteError, "old"},
      {"fsync temp", EIO, ReplaceResult::WriteError, "old"},
      {"close temp", EIO, ReplaceResult::WriteError, "old"},
      {"rename temp OUT.COM", EXDEV, ReplaceResult::WriteError, "old"},
      {"fsync dir", EIO, ReplaceResult::WriteError, "new"},
      {"open dir", EACCES, ReplaceResult::Replaced, "new"},
      {"fsync dir", EINVAL, ReplaceResult::Replaced, "new"},  // cannot be synced at all
      {"access OUT.COM", EACCES, ReplaceResult::CannotOpen, "old"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.failAt + std::string(" fails with ") + std::to_string(c.error));
    WriteFile(dir / "OUT.COM", "old");
    CallLog log(dir.path(), c.failAt, c.error);
    EXPECT_EQ(ReplaceFile(dir / "OUT.COM", "new", log.Calls()), c.result);
    EXPECT_EQ(ReadFile(dir / "OUT.COM"), c.content);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OUT.COM"});
  }
}

// A file that cannot be replaced by a new one is rewritten in place: its
// links, owner, mode and inode stay. Whether the new content fits is made
// sure of first, so that a size limit fails the write before a byte changes,
// also when the old file is longer than the limit allows.
// The looks at a file fail too: a name that cannot be looked at is not
// written (only one that is not there is made), and a file to be rewritten
// in place whose size cannot be learnt keeps its bytes.
TEST_F(HostFilesTest, AFailedLookChangesNothing) {
  struct Case {
    const char* name;
    const char* target;  // OUT.COM exists, with a second link OTHER.COM
    const char* failAt;
    int error;
    ReplaceResult result;
    std::vector<std::string> names;
  };
  const Case kCases[] = {
      {"a new name that cannot be looked at",
       "NEW.COM",
       "stat NEW.COM",
       EACCES,
       ReplaceResult::CannotOpen,
       {"OTHER.COM", "OUT.COM"}},
      {"a new name that is not there",
       "NEW.COM",
       "stat NEW.COM",
       ENOENT,
       ReplaceResult::Replaced,
       {"NEW.COM", "OTHER.COM", "OUT.COM"}},
      {"a file rewritten in place",
       "OUT.COM",
       "fstat OUT.COM",
       EIO,
       ReplaceResult::WriteError,
       {"OTHER.COM", "OUT.COM"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    WriteFile(scratch / "OUT.COM", "old");
    ASSERT_EQ(link((scratch / "OUT.COM").c_str(), (scratch / "OTHER.COM").c_str()), 0);
    CallLog log(scratch.path(), c.failAt, c.error);
    EXPECT_EQ(ReplaceFile(scratch / c.target, "new", log.Calls()), c.result);
    EXPECT_EQ(scratch.Names(), c.names);
    EXPECT_EQ(ReadFile(scratch / "OUT.COM"), "old");
  }
}

TEST_F(HostFilesTest, RewritesInPlaceWhatARenameWouldLoseAndNeverLosesTheOldContent) {
  struct Target {
    const char* name;
    const char* path;    // in dir
    bool asNobody;       // the write is made by the user "nobody"
    bool needsRoot;      // only root can set it up
    const char* locked;  // a directory made read-only once the file is there
    const char* alias;   // a second hard link
  };
  const Target kTargets[] = {
      {"a file with two names", "ONE.COM", false, false, nullptr, "TWO.COM"},
      {"a file of another owner", "ROOTS.COM", true, true, nullptr, nullptr},
      {"a file in a directory closed to new files", "locked/IN.COM", true, false, "locked",
       nullptr},
  };
  struct Content {
    const char* name;
    std::string old;
    std::string fresh;
  };
  const Content kContents[] = {
      {"growing", std::string(40, 'o'), std::string(5000, 'n')},
      {"shrinking, the old file longer than the limit", std::string(3000, 'o'),
       std::string(2000, 'n')},
      {"shrinking within the limit", std::string(40, 'o'), "new"},
  };
  constexpr std::uint64_t kLimit = 1000;

  for (const Target& t : kTargets) {
    if (t.needsRoot && !RunningAsRoot()) continue;  // the owner cannot be another user
    for (const Content& c : kContents) {
      for (const bool limited : {false, true}) {
        SCOPED_TRACE(std::string(t.name) + ", " + c.name + (limited ? ", size limit" : ""));
        TempDir here;
        if (t.locked != nullptr) {
          ASSERT_EQ(mkdir((here / t.locked).c_str(), 0777), 0);
        }
        const std::string file = here / t.path;
        WriteFile(file, c.old);
        chmod(file.c_str(), 0666);
        if (t.alias != nullptr) {
          ASSERT_EQ(link(file.c_str(), (here / t.alias).c_str()), 0);
        }
        if (t.locked != nullptr) chmod((here / t.locked).c_str(), 0555);
        struct stat before;
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        const std::vector<std::string> names = here.Names();

        // In a child, as the programs run: SIGXFSZ ignored.
        const std::function<int()> replace = [&] {
          std::signal(SIGXFSZ, SIG_IGN);
          if (limited) {
            const rlimit limit{kLimit, kLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
          }
          return static_cast<int>(ReplaceFile(file, c.fresh));
        };
        const bool fits = !limited || c.fresh.size() <= kLimit;
        const int result = t.asNobody ? RunAsNobody(replace)
                                      : testing::RunWithFileSizeLimit(RLIM_INFINITY, replace);
        EXPECT_EQ(result,
                  static_cast<int>(fits ? ReplaceResult::Replaced : ReplaceResult::WriteError));
        const std::string& expected = fits ? c.fresh : c.old;
        EXPECT_EQ(ReadFile(file), expected);
        if (t.alias != nullptr) {
          EXPECT_EQ(ReadFile(here / t.alias), expected);
        }
        struct stat after;
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, rewritten";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        if (t.locked != nullptr) chmod((here / t.locked).c_str(), 0777);
        EXPECT_EQ(here.Names(), names) << "no temporary file";
      }
    }
  }
}

// In place, the new length is reserved before a byte changes, and the part
// beyond the old end goes first; a failure of either leaves the old content.
TEST_F(HostFilesTest, AnInPlaceRewriteReservesTheSpaceFirst) {
  const std::string old = "old old old";                      // 11 bytes
  const std::string fresh = "the new content, a bit longer";  // 29 bytes
  struct Case {
    const char* name;
    const char* failAt;
    int error;
    ReplaceResult result;
    std::string content;
  };
  const Case kCases[] = {
      {"all goes well", "", 0, ReplaceResult::Replaced, fresh},
      {"no room", "fallocate ONE 29", ENOSPC, ReplaceResult::WriteError, old},
      {"over the quota", "fallocate ONE 29", EDQUOT, ReplaceResult::WriteError, old},
      {"nothing can be reserved", "fallocate ONE 29", EOPNOTSUPP, ReplaceResult::Replaced, fresh},
      {"no room beyond the old end", "pwrite ONE at 11", ENOSPC, ReplaceResult::WriteError, old},
      {"the sync fails", "fsync ONE", EIO, ReplaceResult::WriteError, fresh},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    WriteFile(here / "ONE", old);
    ASSERT_EQ(link((here / "ONE").c_str(), (here / "TWO").c_str()), 0);
    CallLog log(here.path(), c.failAt, c.error);
    EXPECT_EQ(ReplaceFile(here / "ONE", fresh, log.Calls()), c.result);
    EXPECT_EQ(ReadFile(here / "ONE"), c.content);
    EXPECT_EQ(ReadFile(here / "TWO"), c.content);
    EXPECT_EQ(here.Names(), (std::vector<std::string>{"ONE", "TWO"}));
    if (c.failAt[0] == '\0') {
      EXPECT_EQ(log.entries(), (std::vector<std::string>{
                                   "access ONE",
                                   "open ONE",
                                   "fallocate ONE 29",
                                   "pwrite ONE at 11",
                                   "pwrite ONE at 0",
                                   "fsync ONE",
                                   "close ONE",
                               }));
    }
  }

  // Shorter: written over the old bytes, then cut.
  TempDir here;
  WriteFile(here / "ONE", old);
  ASSERT_EQ(link((here / "ONE").c_str(), (here / "TWO").c_str()), 0);
  CallLog log(here.path());
  EXPECT_EQ(ReplaceFile(here / "ONE", "new", log.Calls()), ReplaceResult::Replaced);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"access ONE", "open ONE", "fallocate ONE 3",
                                                     "pwrite ONE at 0", "ftruncate ONE 3",
                                                     "fsync ONE", "close ONE"}));
  EXPECT_EQ(ReadFile(here / "TWO"), "new");
}

// A writable file in a directory where no temporary file can be made is
// rewritten in place; so is one whose owner the temporary file cannot take.
TEST_F(HostFilesTest, FallsBackToAnInPlaceRewrite) {
  struct Case {
    const char* failAt;
    int error;
  };
  const Case kCases[] = {{"mkostemp temp", EACCES}, {"mkostemp temp", ENOSPC}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.failAt) + " fails with " + std::to_string(c.error));
    WriteFile(dir / "OUT.COM", "old");
    CallLog log(dir.path(), c.failAt, c.error);
    EXPECT_EQ(ReplaceFile(dir / "OUT.COM", "new", log.Calls()), ReplaceResult::Replaced);
    EXPECT_EQ(ReadFile(dir / "OUT.COM"), "new");
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{"access OUT.COM", "mkostemp temp", "open OUT.COM",
                                        "fallocate OUT.COM 3", "pwrite OUT.COM at 0",
                                        "fsync OUT.COM", "close OUT.COM"}));
  }
}

// An output that the kernel reaches through a descriptor (/dev/fd/N,
// /proc/self/fd/N, /dev/stdout, a link to one) gets the bytes through it: a
// pipe takes them as they come, a regular file that has no name any more is
// rewritten in place, and no file is made anywhere.
TEST_F(HostFilesTest, WritesThroughTheDescriptorsThatTheKernelResolves) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string writeEnd = std::to_string(ends[1]);
  ASSERT_EQ(symlink(("/dev/fd/" + writeEnd).c_str(), (dir / "PIPE.TBL").c_str()), 0);
  const std::string kPaths[] = {"/dev/fd/" + writeEnd, "/proc/self/fd/" + writeEnd,
                                dir / "PIPE.TBL", dir / "pipe.tbl"};
  for (const std::string& path : kPaths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReplaceFile(path, "down the pipe"), ReplaceResult::Replaced);
    char got[64] = {};
    EXPECT_EQ(read(ends[0], got, sizeof got), 13);
    EXPECT_EQ(std::string(got), "down the pipe");
  }
  close(ends[0]);
  close(ends[1]);
  struct stat st;
  ASSERT_EQ(lstat((dir / "PIPE.TBL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";

  // A file open on a descriptor whose name is gone.
  WriteFile(dir / "GONE.COM", "the old bytes of a file");
  const int fd = open((dir / "GONE.COM").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(unlink((dir / "GONE.COM").c_str()), 0);
  EXPECT_EQ(ReplaceFile("/dev/fd/" + std::to_string(fd), "new bytes"), ReplaceResult::Replaced);
  char got[64] = {};
  EXPECT_EQ(pread(fd, got, sizeof got, 0), 9);
  EXPECT_EQ(std::string(got), "new bytes");
  close(fd);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"PIPE.TBL"});

  // One that still has its name is replaced under that name.
  WriteFile(dir / "NAMED.TBL", "old");
  const int named = open((dir / "NAMED.TBL").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(named, 0);
  EXPECT_EQ(ReplaceFile("/proc/self/fd/" + std::to_string(named), "new"), ReplaceResult::Replaced);
  close(named);
  EXPECT_EQ(ReadFile(dir / "NAMED.TBL"), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"NAMED.TBL", "PIPE.TBL"}));
}

// --- CreateNewFile ---------------------------------------------------------

// A new file is made whole before it counts: created exclusively, given its
// mode, written, synced, closed, and its folder synced; in memory without
// the syncs.
TEST_F(HostFilesTest, CreatesANewFileInTheOrderThatSurvivesACrash) {
  struct Case {
    const char* name;
    long fileSystem;
    std::vector<std::string> entries;
  };
  const Case kCases[] = {
      {"on a disk",
       0xEF53,
       {"create NEW.save", "fchmod NEW.save", "write NEW.save", "fsync NEW.save", "close NEW.save",
        "open dir", "fsync dir", "close dir"}},
      {"in memory",
       0x01021994,
       {"create NEW.save", "fchmod NEW.save", "write NEW.save", "close NEW.save"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    CallLog log(scratch.path());
    log.ReportFileSystem(c.fileSystem);
    int error = 0;
    EXPECT_EQ(CreateNewFile(scratch / "NEW.save", "work", 0640, log.Calls(), &error),
              CreateResult::Created);
    EXPECT_EQ(log.entries(), c.entries);
    EXPECT_EQ(ReadFile(scratch / "NEW.save"), "work");
    EXPECT_EQ(FileMode(scratch / "NEW.save"), 0640u);
  }
}

// Until its mode is set, a new file is open to its owner alone: a process
// that opened it in that moment with a wider mode would keep reading it after
// the mode is narrowed. Looked at just before the mode is set, with no umask
// to narrow it.
TEST_F(HostFilesTest, ANewFileIsTheOwnersAloneUntilItsModeIsSet) {
  const mode_t oldMask = umask(0);
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0644}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    TempDir scratch;
    ReplaceCalls calls = SystemReplaceCalls();
    std::optional<mode_t> before;
    calls.fchmod = [&before](int fd, mode_t asked) {
      struct stat st {};
      if (fstat(fd, &st) == 0) before = st.st_mode & 07777;
      return SystemReplaceCalls().fchmod(fd, asked);
    };
    int error = 0;
    EXPECT_EQ(CreateNewFile(scratch / "NEW.save", "work", mode, calls, &error),
              CreateResult::Created);
    EXPECT_EQ(before, std::optional<mode_t>(mode & 0600));
    EXPECT_EQ(FileMode(scratch / "NEW.save"), mode);
  }
  umask(oldMask);
}

// Each step that can fail, failing: the result says so with the step's
// error, and no file, whole or half-written, is left of that name.
TEST_F(HostFilesTest, AFailedStepOfTheCreateLeavesNoFile) {
  struct Case {
    const char* failAt;
    int error;
    CreateResult result;
  };
  const Case kCases[] = {
      {"create NEW.save", EACCES, CreateResult::CannotCreate},
      {"create NEW.save", EEXIST, CreateResult::Exists},
      {"fchmod NEW.save", EPERM, CreateResult::WriteError},
      {"write NEW.save", ENOSPC, CreateResult::WriteError},
      {"fsync NEW.save", EIO, CreateResult::WriteError},
      {"close NEW.save", EIO, CreateResult::WriteError},
      {"fsync dir", EIO, CreateResult::WriteError},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.failAt + std::string(" fails with ") + std::to_string(c.error));
    TempDir scratch;
    CallLog log(scratch.path(), c.failAt, c.error);
    int error = 0;
    EXPECT_EQ(CreateNewFile(scratch / "NEW.save", "work", 0640, log.Calls(), &error), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{});
  }
}

// An existing name, a dangling link included, is never written through.
TEST_F(HostFilesTest, CreatesNoFileWhereTheNameIsTaken) {
  WriteFile(dir / "FILE.save", "old");
  ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "LINK.save").c_str()), 0);
  for (const char* name : {"FILE.save", "LINK.save"}) {
    SCOPED_TRACE(name);
    int error = 0;
    EXPECT_EQ(CreateNewFile(dir / name, "work", 0644, &error), CreateResult::Exists);
    EXPECT_EQ(error, EEXIST);
  }
  EXPECT_EQ(ReadFile(dir / "FILE.save"), "old");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"FILE.save", "LINK.save"}));
}

// The group of a new file is the one asked for where the system lets it;
// where it keeps another, the group bits are left out, so that they never
// grant that group the access meant for another. Only an ordinary user can
// be refused a group, so the creates run as one.
TEST_F(HostFilesTest, AGroupThatCannotBeGivenGetsNoGroupBits) {
  if (!RunningAsRoot() && getgroups(0, nullptr) > 0) {
    std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
    getgroups(static_cast<int>(groups.size()), groups.data());
    if (getegid() == 0 || std::find(groups.begin(), groups.end(), 0) != groups.end())
      GTEST_SKIP() << "this user belongs to group 0, which the test needs as another's group";
  }
  struct Case {
    const char* name;
    bool ownGroup;  // else group 0, which an ordinary user cannot give
    bool asked;     // a group asked for at all
    mode_t mode;
    mode_t made;
  };
  constexpr Case kCases[] = {
      {"no group asked", false, false, 0664, 0664},
      {"its own group", true, true, 0664, 0664},
      {"another group", false, true, 0664, 0604},
      {"another group, group bits alone", false, true, 0070, 0000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const std::string file = scratch / "NEW.save";
    // The child answers 1 when the file is made with the bits expected.
    const int status = RunAsNobody([&] {
      std::optional<gid_t> group;
      if (c.asked) group = c.ownGroup ? getegid() : 0;
      if (CreateNewFile(file, "work", c.mode, nullptr, group) != CreateResult::Created) return 3;
      struct stat st {};
      if (stat(file.c_str(), &st) != 0) return 4;
      return (st.st_mode & 0777) == c.made ? 1 : 5;
    });
    EXPECT_EQ(status, 1) << "mode " << std::oct << FileMode(file);
    EXPECT_EQ(ReadFile(file), "work");
  }
}

}  // namespace
}  // namespace vorn
