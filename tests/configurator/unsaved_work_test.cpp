// SPDX-License-Identifier: MIT
// The save of unsaved work at an end without the question: the names it
// tries, the folder it chooses, the bytes and permissions of what it writes;
// and the look at the disk that tells F6 a file was changed since it was seen.
#include "configurator/unsaved_work.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/filter_image.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::Bytes;
using testing::FileMode;
using testing::TempDir;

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
// file would get, and never more than the COM file has.
TEST_F(UnsavedWorkFiles, TheSaveHasThePermissionsOfTheComFile) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0444}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod((dir / "GERMAN.COM").c_str(), mode), 0);
    const UnsavedWorkSave save = SaveUnsavedWork(document, home.path());
    ASSERT_TRUE(save.written) << save.reason;
    EXPECT_EQ(FileMode(save.path), mode);
    ASSERT_EQ(unlink(save.path.c_str()), 0);
  }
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

}  // namespace
}  // namespace vorn
