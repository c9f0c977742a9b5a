// SPDX-License-Identifier: MIT
// The save of unsaved work at an end without the question: the names it
// tries, the folder it chooses, the bytes and permissions of what it writes;
// and the look at the disk that tells F6 a file was changed since it was seen.
#include "configurator/unsaved_work.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/filter_image.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::Bytes;
using testing::FileMode;
using testing::TempDir;

// The process's current folder for one test, put back when it ends.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) {
    ok_ = getcwd(old_, sizeof old_) != nullptr && chdir(folder.c_str()) == 0;
  }
  ~InFolder() {
    if (old_[0] != '\0' && chdir(old_) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool ok() const { return ok_; }

 private:
  char old_[4096] = {};
  bool ok_ = false;
};

// An environment variable for one test (unset where value is empty optional),
// put back when it ends.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs body in a child process, as the user nobody where the test runs as
// root (root may write into a read-only folder), and gives what body gave;
// nothing when the child could not become nobody or did not end normally.
// The child is always waited for.
std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(99);
    }
    const std::string out = body();
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(98);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

TEST(UnsavedWork, CandidateNames) {
  struct Case {
    int n;
    const char* name;
  };
  constexpr Case kCases[] = {{0, "d/GERMAN.COM.save"},
                             {1, "d/GERMAN.COM.save.1"},
                             {2, "d/GERMAN.COM.save.2"},
                             {12, "d/GERMAN.COM.save.12"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(UnsavedWorkCandidate("d/GERMAN.COM", c.n), c.name);
  }
}

class UnsavedWorkFiles : public ::testing::Test {
 protected:
  // A document loaded from GERMAN.COM in dir, with its table and names
  // changed since.
  void SetUp() override {
    testing::ImageSpec spec;
    spec.internalName = "GERMAN  ";
    dir.Write("GERMAN.COM", testing::BuildImage(spec));
    ASSERT_EQ(ReadFilterImage(dir / "GERMAN.COM", document.image, document.contents),
              ImageReadResult::ImageLoaded);
    document.imageFile = LookAtFile(dir / "GERMAN.COM");
    document.contents.table[0x41] = 0x8E;
    document.contents.description = "Changed";  // shorter than the image's room for it
    document.contents.internalName = "OTHER   ";
    document.tableChanged = true;
  }

  // What F6 writes for the document.
  Bytes WrittenByF6() const {
    FilterImage image = document.image;
    EXPECT_EQ(WriteFilterImage(image, document.contents, home / "F6.COM"),
              ImageWriteResult::ImageWritten);
    return home.Read("F6.COM").value_or(Bytes{});
  }

  TempDir dir;
  TempDir home;
  Document document;
};

// Each end makes the next free name, as the name the notice shows said, and
// writes what F6 would write.
TEST_F(UnsavedWorkFiles, EachSaveTakesTheNextFreeName) {
  const Bytes expected = WrittenByF6();
  for (const char* name : {"GERMAN.COM.save", "GERMAN.COM.save.1", "GERMAN.COM.save.2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(UnsavedWorkName(document.imageFile.hostName, home.path()), dir / name);
    const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
    EXPECT_TRUE(save.written) << save.reason;
    EXPECT_EQ(save.path, dir / name);
    EXPECT_EQ(dir.Read(name), expected);
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"GERMAN.COM", "GERMAN.COM.save",
                                                   "GERMAN.COM.save.1", "GERMAN.COM.save.2"}));
  EXPECT_EQ(home.Names(), std::vector<std::string>{"F6.COM"});
}

// The save gets the COM file's permissions, also narrower ones than a new
// file would get, and never more than the COM file has: no set-user-id,
// set-group-id or sticky bit, which would make the save a program that runs
// as its owner.
TEST_F(UnsavedWorkFiles, TheSaveHasThePermissionsOfTheComFile) {
  struct Case {
    const char* name;
    mode_t com;
    mode_t save;
  };
  constexpr Case kCases[] = {
      {"group may read", 0640, 0640},     {"owner only", 0600, 0600},
      {"read-only", 0444, 0444},          {"a program", 0755, 0755},
      {"set-user-id", 04755, 0755},       {"set-group-id", 02750, 0750},
      {"every special bit", 07711, 0711},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chmod((dir / "GERMAN.COM").c_str(), c.com), 0);
    const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
    ASSERT_TRUE(save.written) << save.reason;
    EXPECT_EQ(FileMode(save.path), c.save);
    ASSERT_EQ(unlink(save.path.c_str()), 0);
  }
}

// A COM file deleted since it was loaded has no permissions to pass on: the
// save is the owner's alone, whatever the mask of new files allows.
TEST_F(UnsavedWorkFiles, AComFileGoneSinceLoadingGivesASaveForTheOwnerAlone) {
  ASSERT_EQ(unlink((dir / "GERMAN.COM").c_str()), 0);
  const mode_t oldMask = umask(0);
  const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
  umask(oldMask);
  ASSERT_TRUE(save.written) << save.reason;
  EXPECT_EQ(save.path, dir / "GERMAN.COM.save");
  EXPECT_EQ(FileMode(save.path), 0600u);
  EXPECT_EQ(dir.Read("GERMAN.COM.save"), WrittenByF6());
}

// The group bits speak to the COM file's group: the save takes that group
// where the system lets it (root may give any), and where it cannot, its
// group bits are left out rather than granted to another group.
TEST_F(UnsavedWorkFiles, TheGroupBitsGoOnlyToTheComFilesGroup) {
  constexpr gid_t kForeignGroup = 54321;  // a group this test's user is not in
  ASSERT_EQ(chmod((dir / "GERMAN.COM").c_str(), 0664), 0);
  if (chown((dir / "GERMAN.COM").c_str(), static_cast<uid_t>(-1), kForeignGroup) != 0)
    GTEST_SKIP() << "the COM file cannot be given a foreign group here";
  const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
  ASSERT_TRUE(save.written) << save.reason;
  struct stat st {};
  ASSERT_EQ(stat(save.path.c_str(), &st), 0);
  if (st.st_gid == kForeignGroup) {
    EXPECT_EQ(st.st_mode & 0777, 0664u);
  } else {
    EXPECT_EQ(st.st_mode & 0777, 0604u) << "group bits for another group";
  }
  EXPECT_EQ(geteuid() == 0, st.st_gid == kForeignGroup) << "root gives the COM file's group";
}

// A folder that takes no new file (here it is gone) sends the save to the
// home directory, under the COM file's own name.
TEST_F(UnsavedWorkFiles, AFolderThatTakesNoNewFileSendsItHome) {
  document.imageFile.hostName = dir / "gone/GERMAN.COM";
  EXPECT_EQ(UnsavedWorkName(document.imageFile.hostName, home.path()), home / "GERMAN.COM.save");
  const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
  EXPECT_TRUE(save.written) << save.reason;
  EXPECT_EQ(save.path, home / "GERMAN.COM.save");
  EXPECT_EQ(home.Read("GERMAN.COM.save"), WrittenByF6());
}

TEST_F(UnsavedWorkFiles, NowhereToWriteSaysWhy) {
  document.imageFile.hostName = dir / "gone/GERMAN.COM";
  const UnsavedWorkSave save = SaveUnsavedWork(document, home / "gone too");
  EXPECT_FALSE(save.written);
  EXPECT_EQ(save.path, home / "gone too/GERMAN.COM.save");
  EXPECT_FALSE(save.reason.empty());
}

// A folder the user may not write to (root may write anywhere, so the save
// runs as an ordinary user) sends the save home, and the name the notice
// shows beforehand is the one the save then takes.
TEST_F(UnsavedWorkFiles, AReadOnlyFolderSendsTheSaveHome) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const std::string hostName = document.imageFile.hostName;
  const std::optional<std::string> out = AsOrdinaryUser([&] {
    const std::string shown = UnsavedWorkName(hostName, home.path());
    const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
    return shown + "\n" + (save.written ? "written" : "not written: " + save.reason) + "\n" +
           save.path;
  });
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  if (!out) GTEST_SKIP() << "cannot run as an ordinary user (nobody) here";
  const std::string home_save = home / "GERMAN.COM.save";
  EXPECT_EQ(*out, home_save + "\nwritten\n" + home_save);
  EXPECT_EQ(home.Read("GERMAN.COM.save"), WrittenByF6());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"GERMAN.COM"});
}

// A link named NAME.save that leads nowhere is a name taken: the save is not
// made through it, and the notice names the file the save will be.
TEST_F(UnsavedWorkFiles, ADanglingLinkIsANameTaken) {
  ASSERT_EQ(symlink("nowhere", (dir / "GERMAN.COM.save").c_str()), 0);
  EXPECT_EQ(UnsavedWorkName(document.imageFile.hostName, home.path()), dir / "GERMAN.COM.save.1");
  const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
  EXPECT_TRUE(save.written) << save.reason;
  EXPECT_EQ(save.path, dir / "GERMAN.COM.save.1");
  EXPECT_FALSE(dir.Exists("nowhere"));
  struct stat st {};
  ASSERT_EQ(lstat((dir / "GERMAN.COM.save").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// When every name is taken (a thousand tries are the most a folder gets)
// and there is no home to go to, the save fails with the reason, and the
// last name tried is named.
TEST_F(UnsavedWorkFiles, EveryNameTakenSaysWhy) {
  constexpr int kTries = 1000;
  for (int n = 0; n < kTries; ++n) dir.Write(UnsavedWorkCandidate("GERMAN.COM", n), "x");
  TempDir here;
  const InFolder in(here.path());
  ASSERT_TRUE(in.ok());
  const UnsavedWorkSave save = SaveUnsavedWork(document, "");  // no home to go to
  EXPECT_FALSE(save.written);
  EXPECT_EQ(save.path, dir / "GERMAN.COM.save.999");
  EXPECT_EQ(save.reason, std::strerror(EEXIST));
  EXPECT_EQ(dir.ReadText("GERMAN.COM.save.999"), "x");
}

// Without a home (none in the environment or the password file) a folder
// that takes no new file leaves the work unsaved: nothing goes to the
// current folder instead, and no name is shown for it.
TEST_F(UnsavedWorkFiles, NoHomeWritesNothingInTheCurrentFolder) {
  TempDir here;
  const InFolder in(here.path());
  ASSERT_TRUE(in.ok());
  document.imageFile.hostName = dir / "gone/GERMAN.COM";
  EXPECT_EQ(UnsavedWorkName(document.imageFile.hostName, ""), "");
  const UnsavedWorkSave save = SaveUnsavedWork(document, "");
  EXPECT_FALSE(save.written);
  EXPECT_FALSE(save.reason.empty());
  EXPECT_EQ(here.Names(), std::vector<std::string>{});
}

// A COM file named without a folder is in the current folder, and so is
// its save.
TEST_F(UnsavedWorkFiles, AComFileNamedWithoutAFolderIsSavedBesideIt) {
  const InFolder in(dir.path());
  ASSERT_TRUE(in.ok());
  document.imageFile.hostName = "GERMAN.COM";
  EXPECT_EQ(UnsavedWorkName("GERMAN.COM", home.path()), "GERMAN.COM.save");
  const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
  EXPECT_TRUE(save.written) << save.reason;
  EXPECT_EQ(save.path, "GERMAN.COM.save");
  EXPECT_TRUE(dir.Exists("GERMAN.COM.save"));
  EXPECT_EQ(home.Names(), std::vector<std::string>{});
}

// A file counts as changed when its size, its modification time or its
// content is no longer what was seen, or when it is gone.
TEST_F(UnsavedWorkFiles, ChangedOnDisk) {
  const std::string path = dir / "GERMAN.COM";
  EXPECT_FALSE(ChangedOnDisk(document.imageFile));
  const Bytes loaded = dir.Read("GERMAN.COM").value();

  Bytes sameSize = loaded;
  sameSize[sameSize.size() - 1] ^= 0xFF;
  dir.Write("GERMAN.COM", sameSize);
  timespec times[2] = {
      {0, UTIME_OMIT},
      {document.imageFile.modified / 1000000000, document.imageFile.modified % 1000000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_TRUE(ChangedOnDisk(document.imageFile)) << "the same size and time, other content";

  dir.Write("GERMAN.COM", loaded);
  times[1] = {12345, 0};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_TRUE(ChangedOnDisk(document.imageFile)) << "another modification time";

  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_TRUE(ChangedOnDisk(document.imageFile)) << "gone";
}

// The home is $HOME where that names one; an empty or missing $HOME leaves
// the user's entry in the password file to say.
TEST(UnsavedWork, HomeDirectory) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  ASSERT_NE(user->pw_dir, nullptr);
  const std::string fromPasswordFile = user->pw_dir;
  ASSERT_NE(fromPasswordFile, "");
  struct Case {
    const char* name;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case kCases[] = {
      {"set", "/somewhere/else", "/somewhere/else"},
      {"empty", "", fromPasswordFile},
      {"unset", std::nullopt, fromPasswordFile},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const EnvironmentVariable home("HOME", c.home);
    EXPECT_EQ(HomeDirectory(), c.expected);
  }
}

}  // namespace
}  // namespace vorn
