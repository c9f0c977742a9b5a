/*
 * Checks the file search and the wildcard matching under it against a real directory and against
 * plain strings. The fixture builds a fresh temporary directory for each test, with mixed-case
 * names, subdirectories and symbolic links, and removes it afterwards. The search tests compare
 * whole result lists, so order counts as well as content, while the matching test needs no files.
 */
#include "console/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Names = std::vector<std::string>;

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the new name into this array, so it cannot be a string literal. On failure
    // dir_ is still empty, and TearDown then removes nothing.
    char templ[] = "/tmp/vorn_dir_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    for (const char* name : {"GERMAN.COM", "french.com", "Upper.Tbl", ".hidden.com", "README",
                             "a.b.c", "noext", "x", "\xC3\xA4rger.com", "Zeta.COM"}) {
      std::ofstream(dir_ + "/" + name) << "x";
    }
    // Its name fits *.com, so only its being a directory keeps it out of the results.
    ASSERT_EQ(mkdir((dir_ + "/SUBDIR.COM").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
    std::ofstream(dir_ + "/sub/INNER.COM") << "x";
    // A link to a file is found under its own name; the dangling one appears in none of the
    // expected lists.
    ASSERT_EQ(symlink("GERMAN.COM", (dir_ + "/link.com").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir_ + "/dangling.com").c_str()), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  std::string dir_;
};

TEST_F(DirectoryTest, Patterns) {
  struct Case {
    const char* name;
    const char* pattern;
    Names expected;
  };
  // Results are in byte order: the dot, then capitals, then small letters, then the UTF-8 name
  // starting with 0xC3.
  const Case kCases[] = {
      {"extension any case",
       "*.com",
       {".hidden.com", "GERMAN.COM", "Zeta.COM", "french.com", "link.com", "\xC3\xA4rger.com"}},
      {"star dot star is every file",
       "*.*",
       {".hidden.com", "GERMAN.COM", "README", "Upper.Tbl", "Zeta.COM", "a.b.c", "french.com",
        "link.com", "noext", "x", "\xC3\xA4rger.com"}},
      {"star alone",
       "*",
       {".hidden.com", "GERMAN.COM", "README", "Upper.Tbl", "Zeta.COM", "a.b.c", "french.com",
        "link.com", "noext", "x", "\xC3\xA4rger.com"}},
      {"question marks", "????.com", {"Zeta.COM", "link.com"}},
      {"exact name other case", "german.com", {"GERMAN.COM"}},
      {"name with any extension finds bare name", "NOEXT.*", {"noext"}},
      {"dot in middle", "a.*.c", {"a.b.c"}},
      {"no match", "*.exe", {}},
      {"directory excluded", "SUBDIR.*", {}},
      {"star in middle", "g*n.c?m", {"GERMAN.COM"}},
  };
  // The patterns without a directory part are searched in the current directory.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SearchDirectory(c.pattern), c.expected);
    EXPECT_EQ(SearchDirectory(dir_ + "/" + c.pattern), c.expected) << "with a directory part";
  }
  // The current directory belongs to the whole process, so it is moved away before TearDown
  // deletes this one.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(DirectoryTest, DirectoryPartGivesBareNames) {
  EXPECT_EQ(SearchDirectory(dir_ + "/sub/*.com"), Names{"INNER.COM"});
  EXPECT_EQ(SearchDirectory(dir_ + "/missing/*.*"), Names{});
  EXPECT_EQ(SearchDirectory(dir_ + "/README/*.*"), Names{}) << "a file as directory";
  EXPECT_EQ(SearchDirectory(dir_ + "/"), Names{}) << "no name part";
}

TEST(WildcardTest, Matching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A star must be able to give back: in aaab the second star takes two letters before the b. A
  // final .* also fits a name with no dot, so x.* takes x but not xy. Brackets are ordinary
  // characters.
  constexpr Case kCases[] = {
      {"*", "", true},        {"?", "", false},        {"?", "a", true},
      {"a?c", "ABC", true},   {"a*c", "ac", true},     {"a*c", "abcd", false},
      {"*.*", "nodot", true}, {"*.*", ".", true},      {"**a**", "xxaxx", true},
      {"*a*b", "aaab", true}, {"*a*b", "aaba", false}, {"x.*", "x", true},
      {"x.*", "xy", false},   {"[a]", "a", false},     {"A", "\xC3\xA4", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
  }
}

}  // namespace
}  // namespace vorn
