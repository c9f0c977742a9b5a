// SPDX-License-Identifier: MIT
// The one resolver of a name that the user gave, where two files or folders
// compete for it: the typed spelling before the folded one (vornship), the
// locale's text before the bytes, the exact look of a shown name before a
// look without regard to case, and the stand-in only for what the code page
// cannot show (vornedit).
#include "core/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/code_page.h"
#include "tests/support/locale_scope.h"
#include "tests/support/temp_dir.h"

namespace vorn {
namespace {

using testing::LocaleScope;
using testing::TempDir;
using testing::WriteFile;

class FileNames : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8.ok()) << "the locale C.UTF-8 is needed"; }

  LocaleScope utf8{"C.UTF-8"};
  const CodePage& cp437 = CodePage437();
};

// A name typed as code page 437 text (the square 0xFE stands for a character
// that the page lacks, or a control code in a listed name).
TEST_F(FileNames, AShownNameFindsTheOneFileThatShowsSo) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::string typed;  // in code page 437
    std::string given;  // the command line's name; "" none
    std::string opened;
  };
  const Case kCases[] = {
      // A space shows as itself, so the square never stands for it.
      {"a space is no stand-in",
       {"A B.COM"},
       "A\xFE"
       "B.COM",
       "",
       "A\xE2\x96\xA0"
       "B.COM"},
      {"a control code is",
       {"A B.COM",
        "A\x01"
        "B.COM"},
       "A\xFE"
       "B.COM",
       "",
       "A\x01"
       "B.COM"},
      // Two folders that show alike but for case: the one of the same look.
      {"folder of the exact look",
       {"D\xE2\x82\xAC/", "d\xE2\x82\xAC/", "D\xE2\x82\xAC/X.COM", "d\xE2\x82\xAC/X.COM"},
       "d\xFE/X.COM",
       "",
       "d\xE2\x82\xAC/X.COM"},
      {"folder of the exact look, capital",
       {"D\xE2\x82\xAC/", "d\xE2\x82\xAC/", "D\xE2\x82\xAC/X.COM", "d\xE2\x82\xAC/X.COM"},
       "D\xFE/X.COM",
       "",
       "D\xE2\x82\xAC/X.COM"},
      {"folder found without regard to case",
       {"D\xE2\x82\xAC/", "D\xE2\x82\xAC/X.COM"},
       "d\xFE/x.com",
       "",
       "D\xE2\x82\xAC/X.COM"},
      {"a one-letter folder",
       {"\xE2\x82\xAC/", "\xE2\x82\xAC/X.COM"},
       "\xFE/X.COM",
       "",
       "\xE2\x82\xAC/X.COM"},
      // Two files that show alike but for case.
      {"file of the exact look", {"A\x01.COM", "a\x01.COM"}, "a\xFE.COM", "", "a\x01.COM"},
      {"file of the exact look, capital", {"A\x01.COM", "a\x01.COM"}, "A\xFE.COM", "", "A\x01.COM"},
      {"file found without regard to case", {"A\x01.COM"}, "a\xFE.com", "", "A\x01.COM"},
      // The locale's text of a name before the same codes as bytes.
      {"text before bytes", {"\xC3\xA4.COM", "\x84.COM"}, "\x84.COM", "", "\xC3\xA4.COM"},
      {"bytes where no text is", {"\x84.COM"}, "\x84.COM", "", "\x84.COM"},
      {"neither: a new file takes the text", {}, "\x84.COM", "", "\xC3\xA4.COM"},
      // The command line's own characters where the typed name shows them.
      {"the given name's letters",
       {"\xC5\x81\xC3\xB3"
        "d\xC5\xBA.COM"},
       "\xFE\xA2"
       "d\xFE.COM",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA.COM",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA.COM"},
  };
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    for (const std::string& entry : c.entries) {
      if (entry.back() == '/') {
        ASSERT_EQ(mkdir((scratch / entry).c_str(), 0777), 0) << entry;
      } else {
        WriteFile(scratch / entry, "x");
      }
    }
    // Relative names, so that a name's folder part may be one letter long.
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    const std::string opened = ResolveFileName(ShownName(cp437, c.typed, c.given));
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(opened, c.opened);
  }
}

// vornship's name: the argument as typed where exactly that entry exists,
// else its folded form (which the readers then find without regard to case).
TEST_F(FileNames, ATypedNameComesBeforeItsFoldedForm) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    const char* typed;
    const char* folded;
    const char* opened;
  };
  const Case kCases[] = {
      {"both exist", {"Driver.COM", "driver.com"}, "Driver.COM", "driver.com", "Driver.COM"},
      {"only the typed one", {"Driver.COM"}, "Driver.COM", "driver.com", "Driver.COM"},
      {"a dangling link typed", {"Out.COM>nowhere"}, "Out.COM", "out.com", "Out.COM"},
      {"a third spelling", {"DRIVER.COM"}, "Driver.COM", "driver.com", "driver.com"},
      {"nothing", {}, "Driver.COM", "driver.com", "driver.com"},
      {"typed as folded", {"driver.com"}, "driver.com", "driver.com", "driver.com"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    for (const std::string& entry : c.entries) {
      const std::size_t arrow = entry.find('>');
      if (arrow != std::string::npos) {
        ASSERT_EQ(
            symlink(entry.substr(arrow + 1).c_str(), (scratch / entry.substr(0, arrow)).c_str()),
            0);
      } else {
        WriteFile(scratch / entry, "x");
      }
    }
    EXPECT_EQ(ResolveFileName(TypedName(scratch / c.typed, scratch / c.folded)),
              scratch / c.opened);
  }
}

}  // namespace
}  // namespace vorn
