// SPDX-License-Identifier: MIT
// The DOS file-name rules: the fold, case-blind comparison, the wildcard match
// and the directory search, on a real directory where the listing depends on
// what the file system holds.
#include "core/dos_names.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/host_files.h"
#include "tests/core/test_files.h"
#include "tests/support/locale_scope.h"

namespace vorn {
namespace {

using Names = std::vector<std::string>;
using testing::LocaleScope;
using testing::TempDir;
using testing::WriteFile;

// Runs in dir and goes back to the old working directory at the end.
class InDirectory {
 public:
  // A constructor returns no value, so a failed chdir is kept in ok_ and the caller must assert
  // ok() before using relative paths.
  explicit InDirectory(const std::string& dir) {
    // The old directory is read before the change, since afterwards it could no longer be asked
    // for. If getcwd fails, for instance on a path too long for old_, an empty string marks that
    // there is nowhere to go back to.
    if (getcwd(old_, sizeof old_) == nullptr) old_[0] = '\0';
    ok_ = chdir(dir.c_str()) == 0;
  }
  // ADD_FAILURE records the failure without leaving the function, which suits a destructor. An
  // empty old_ skips the return altogether.
  ~InDirectory() {
    if (old_[0] != '\0' && chdir(old_) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  // A copy would change the working directory back a second time, when its own life ends.
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  bool ok() const { return ok_; }

 private:
  char old_[4096];
  bool ok_ = false;
};

// googletest builds a new fixture object for each test, so each one fills a TempDir of its own,
// and files added by one test do not show in another's listings.
class DirectoryTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no listing is compared against a
  // half-filled directory.
  void SetUp() override {
    for (const char* name : {"GERMAN.COM", "french.com", "Upper.Tbl", ".hidden.com", "README",
                             "a.b.c", "noext", "x", "\xC3\xA4rger.com", "Zeta.COM"}) {
      WriteFile(dir / name, "x");
    }
    // This directory's name fits both "*.com" and "SUBDIR.*", so only its file type can keep it
    // out of the results.
    ASSERT_EQ(mkdir((dir / "SUBDIR.COM").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    WriteFile(dir / "sub/INNER.COM", "x");
    // A link to a regular file is listed like the file itself, so link.com appears in the expected
    // names.
    ASSERT_EQ(symlink("GERMAN.COM", (dir / "link.com").c_str()), 0);
    // This link has no target, so it must be missing from each listing although "*.com" fits its
    // name.
    ASSERT_EQ(symlink("missing", (dir / "dangling.com").c_str()), 0);
  }
  TempDir dir;
};

TEST_F(DirectoryTest, Patterns) {
  struct Case {
    const char* name;
    const char* pattern;
    Names expected;
  };
  // The expected names stand in byte order: the dot (0x2E) comes before the capitals, the capitals
  // before the small letters, and 0xC3 last. In "g*n.c?m" the star takes "ERMA" and the question
  // mark "O" of GERMAN.COM.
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
  // Being local to the test body, this object is destroyed before the fixture's dir, so the
  // process has left the directory by the time dir goes.
  InDirectory here(dir.path());
  ASSERT_TRUE(here.ok());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SearchDirectory(c.pattern), c.expected);
    EXPECT_EQ(SearchDirectory(dir / c.pattern), c.expected) << "with a directory part";
  }
}

TEST_F(DirectoryTest, DirectoryPartGivesBareNames) {
  // The result holds the name without "sub/", so a caller that wants to open the file has to put
  // the directory part back itself. A directory that is missing or is a plain file gives an empty
  // list.
  EXPECT_EQ(SearchDirectory(dir / "sub/*.com"), Names{"INNER.COM"});
  EXPECT_EQ(SearchDirectory(dir / "missing/*.*"), Names{});
  EXPECT_EQ(SearchDirectory(dir / "README/*.*"), Names{}) << "a file as directory";
  EXPECT_EQ(SearchDirectory(dir / ""), Names{}) << "no name part";
}

TEST_F(DirectoryTest, DirectoryPartIsFoundWithoutRegardToCase) {
  // The directory on disk is "sub"; only the case-blind lookup of the directory part leads from
  // "SUB" to it.
  EXPECT_EQ(SearchDirectory(dir / "SUB/*.com"), Names{"INNER.COM"});
  InDirectory here(dir.path());
  ASSERT_TRUE(here.ok());
  EXPECT_EQ(SearchDirectory("Sub/inner.*"), Names{"INNER.COM"}) << "relative";
  EXPECT_EQ(SearchDirectory("./SUB/*"), Names{"INNER.COM"});
}

// Only regular files are listed: a FIFO, a socket or a device of the same
// pattern is no file a DOS program could load.
TEST_F(DirectoryTest, FifosAndSocketsAreNotListed) {
  ASSERT_EQ(mkfifo((dir / "pipe.com").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir / "sock.com";
  // sun_path is an array of fixed size that must also hold the closing null, hence strictly less.
  // A long temporary path stops the test here rather than overrunning the array.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Binding is what creates the socket's entry in the directory; the socket call alone leaves
  // nothing there to list.
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The link's own name fits the pattern but its target is a FIFO, so the type that counts is the
  // target's, as it is for link.com.
  ASSERT_EQ(symlink("pipe.com", (dir / "tofifo.com").c_str()), 0);
  struct stat st;
  // This proves that the socket file exists; otherwise its absence from the listing below would
  // show nothing.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_TRUE(S_ISSOCK(st.st_mode));

  EXPECT_EQ(SearchDirectory(dir / "*.com"), (Names{".hidden.com", "GERMAN.COM", "Zeta.COM",
                                                   "french.com", "link.com", "\xC3\xA4rger.com"}));
  // No regular file here has "o" as its second character, so the pattern fits only the socket and
  // the link to the FIFO, and the result must be empty.
  EXPECT_EQ(SearchDirectory(dir / "?o*.com"), Names{}) << "sock.com, tofifo.com";
  close(sock);
}

// Names that differ only in case are different files on this host: the
// listing shows each, in byte order (capitals first), and the case-blind
// lookup takes the first of them in that order, whatever order the directory
// gives them in.
TEST(DosNamesTest, NamesThatDifferOnlyInCase) {
  TempDir dir;
  // The files are created out of byte order, so that creation order cannot pass for sorting.
  for (const char* name :
       {"bOTh.tbl", "both.tbl", "BOTH.tbl", "BoTH.tbl", "\x84.tbl", "\x8E.tbl"}) {
    WriteFile(dir / name, name);
  }
  EXPECT_EQ(SearchDirectory(dir / "b*.tbl"),
            (Names{"BOTH.tbl", "BoTH.tbl", "bOTh.tbl", "both.tbl"}));
  // In the code page the small letter 0x84 sorts before its capital 0x8E, the reverse of ASCII.
  EXPECT_EQ(SearchDirectory(dir / "?.TBL"), (Names{"\x84.tbl", "\x8E.tbl"}));
  EXPECT_EQ(ResolveExistingName(dir / "Both.tbl"), dir / "BOTH.tbl");
  EXPECT_EQ(ResolveExistingName(dir / "both.TBL"), dir / "BOTH.tbl");
  EXPECT_EQ(ResolveExistingName(dir / "both.tbl"), dir / "both.tbl") << "the exact name wins";
  // No file has exactly this name, since the extension on disk is in small letters. Both 0x84 and
  // 0x8E fit after folding, and 0x84 is first in byte order, so the result is not the file with
  // the letter that was asked for.
  EXPECT_EQ(ResolveExistingName(dir / "\x8E.TBL"), dir / "\x84.tbl");
}

// The lookup of a name and the wildcard search fold alike: a name holding a
// code page 437 capital is found in the other case by both.
TEST(DosNamesTest, LookupAndSearchFoldTheCodePageCapitalsAlike) {
  struct Case {
    const char* name;
    std::string onDisk;
    std::string asked;
    std::string pattern;
  };
  // Each name on disk differs in case from both the name asked for and the pattern. In the last
  // case "?" takes 0x99 and 0x81 matches 0x9A, its capital.
  const Case kCases[] = {
      {"A diaeresis capital on disk", "\x8ERGER.COM", "\x84rger.com", "\x84*.com"},
      {"small letters on disk", "\x84rger.com", "\x8ERGER.COM", "\x8E?GER.*"},
      {"C cedilla and N tilde", "GAR\x80ON\xA5.TBL", "gar\x87on\xA4.tbl", "*\x87ON\xA4*"},
      {"A ring, E acute, AE", "\x8F\x90\x92", "\x86\x82\x91", "\x86\x82\x91.*"},
      {"O and U diaeresis", "\x99\x9A", "\x94\x81", "?\x81"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the first two apart: their files fold to the same name
    // and would both answer the search.
    TempDir dir;
    WriteFile(dir / c.onDisk, "x");
    // A second file shows that the search selects by pattern and does not just return whatever is
    // there.
    WriteFile(dir / "other.com", "x");
    EXPECT_EQ(ResolveExistingName(dir / c.asked), dir / c.onDisk);
    EXPECT_EQ(SearchDirectory(dir / c.pattern), Names{c.onDisk});
  }
}

TEST(DosNamesTest, SameNameIgnoringCase) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // "@" and "`", like "[" and "{", are 0x20 apart just as "A" and "a" are. A fold that changed
  // that bit without checking for a letter would make them equal.
  const Case kCases[] = {
      {"GERMAN.COM", "german.com", true},
      {"German", "germa", false},
      {"\x80\x8E\x8F\x90\x92\x99\x9A\xA5", "\x87\x84\x86\x82\x91\x94\x81\xA4", true},
      {"\x8E", "\x8F", false},
      {"\x84", "\x86", false},
      {"@", "`", false},
      {"[", "{", false},
      {"\x8D", "\xA1", false},  // i grave and i acute: no capitals in the code page
      {"", "", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same);
    // The comparison must not depend on which name is given first.
    EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same);
  }
}

TEST(DosNamesTest, TheDefaultExtensionByEitherRule) {
  struct Case {
    const char* name;
    ExtensionRule rule;
    const char* given;
    const char* extended;
  };
  // WhenNoDot looks at the whole path, so the dot in OLD.DIR is enough to leave FILTER without an
  // extension. WhenNoComExtension looks for ".com" in small letters anywhere in the name:
  // "x.command" contains it and stays, while "f.tbl" and "A.COM" do not and are extended.
  constexpr Case kCases[] = {
      {"no dot", ExtensionRule::WhenNoDot, "FILTER", "FILTER.COM"},
      {"a dot anywhere", ExtensionRule::WhenNoDot, "C:\\OLD.DIR\\FILTER", "C:\\OLD.DIR\\FILTER"},
      {"another extension", ExtensionRule::WhenNoDot, "upper.tbl", "upper.tbl"},
      {"empty", ExtensionRule::WhenNoDot, "", ".COM"},
      {"no .com", ExtensionRule::WhenNoComExtension, "f.tbl", "f.tbl.COM"},
      {".com inside", ExtensionRule::WhenNoComExtension, "x.command", "x.command"},
      {"capitals are not looked for", ExtensionRule::WhenNoComExtension, "A.COM", "A.COM.COM"},
      {"no dot at all", ExtensionRule::WhenNoComExtension, "vorn1", "vorn1.COM"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithDefaultExtension(c.given, ".COM", c.rule), c.extended);
  }
}

TEST(DosNamesTest, IsAscii) {
  EXPECT_TRUE(IsAscii(""));
  // The length is given because a plain literal would end at the null and test only "a". 0x7F is
  // the last ASCII code.
  EXPECT_TRUE(IsAscii(std::string("a\0\x7F", 3)));
  EXPECT_FALSE(IsAscii("\x80"));
  EXPECT_FALSE(IsAscii("Å.COM"));
}

TEST(WildcardTest, Matching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // In "*a*b" against "aaab" the stars have to give way until "b" falls on the last character;
  // "aaba" fails because the match must reach the end of the name. A final ".*" may stand for
  // nothing, so "x.*" takes "x", but not "xy". Brackets are ordinary characters here, not a set as
  // in a shell.
  constexpr Case kCases[] = {
      {"*", "", true},
      {"?", "", false},
      {"?", "a", true},
      {"a?c", "ABC", true},
      {"a*c", "ac", true},
      {"a*c", "abcd", false},
      {"*.*", "nodot", true},
      {"*.*", ".", true},
      {"**a**", "xxaxx", true},
      {"*a*b", "aaab", true},
      {"*a*b", "aaba", false},
      {"x.*", "x", true},
      {"x.*", "xy", false},
      {"[a]", "a", false},
      {"A", "\xC3\xA4", false},
      {"\x8E", "\x84", true},
      {"\x84?", "\x8E\x99", true},
      {"\x8E", "\x86", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
  }
}

// In a UTF-8 locale names are folded, compared and matched as characters: a
// byte inside a UTF-8 sequence is no code page 437 letter.
class Utf8NamesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8.ok()) << "the locale C.UTF-8 is needed"; }
  // The locale is set while the fixture is being built, before SetUp runs, so SetUp only has to
  // check that it took effect.
  LocaleScope utf8{"C.UTF-8"};
};

TEST_F(Utf8NamesTest, FoldsCharacterByCharacter) {
  struct Case {
    const char* name;
    std::string given;
    std::string folded;
  };
  // In UTF-8 "å" is C3 A5. Folding by bytes would take A5 for the code page's capital N tilde and
  // make it A4, giving C3 A4, which is "ä". The Cyrillic "р", D1 80, would likewise become D1 87,
  // "ч". A byte such as FF makes the whole name invalid as UTF-8, and then the byte fold does
  // apply: 8E becomes 84 and 9A becomes 81.
  const Case kCases[] = {
      {"ascii", "GERMAN.COM", "german.com"},
      {"the eight capitals", "ÇÄÅÉÆÖÜÑ", "çäåéæöüñ"},
      {"their small letters stay", "çäåéæöüñ", "çäåéæöüñ"},
      {"a ring is no a diaeresis", "å.tbl", "å.tbl"},
      {"other Latin capitals stay", "ÀØÞŸ.TBL", "ÀØÞŸ.tbl"},
      {"Cyrillic stays", "ПРИМЕР.TBL", "ПРИМЕР.tbl"},
      {"Cyrillic small letters stay", "пример.tbl", "пример.tbl"},
      {"CJK", "例え.COM", "例え.com"},
      {"not UTF-8: code page 437 bytes", "\xFF\x8E\x9A.COM", "\xFF\x84\x81.com"},
      {"a cut-off sequence", "A\xC3", "a\xC3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FoldName(c.given), c.folded);
  }
}

TEST_F(Utf8NamesTest, ComparesAndMatchesCharacters) {
  EXPECT_TRUE(SameNameIgnoringCase("Å.TBL", "å.tbl"));
  EXPECT_FALSE(SameNameIgnoringCase("å.tbl", "ä.tbl"));
  EXPECT_FALSE(SameNameIgnoringCase("пример", "ПРИМЕР"));
  EXPECT_TRUE(SameNameIgnoringCase("\x8E.com", "\x84.COM")) << "not text: code page bytes";

  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case kCases[] = {
      {"?.tbl", "å.tbl", true},    {"??.tbl", "å.tbl", false}, {"Ä*", "ärger", true},
      {"ä*", "å", false},          {"*.*", "пример", true},    {"?????", "例えば例え", true},
      {"\x8E*", "\x84rger", true}, {"?", "\xC3", true},        {"??", "\xC3\xA4\xFF", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
  }
}

// Naming one letter must never reach a file of another.
TEST_F(Utf8NamesTest, TheLookupAndTheSearchFindOnlyTheSameLetters) {
  TempDir dir;
  WriteFile(dir / "ä.tbl", "a diaeresis");
  WriteFile(dir / "Å.TBL", "A ring");
  WriteFile(dir / "ПРИМЕР.tbl", "capitals");
  EXPECT_EQ(ResolveExistingName(dir / "å.tbl"), dir / "Å.TBL");
  EXPECT_EQ(ResolveExistingName(dir / "Ä.TBL"), dir / "ä.tbl");
  // Cyrillic letters are not folded, so no file answers to this name and the lookup gives the path
  // back as it was asked.
  EXPECT_EQ(ResolveExistingName(dir / "пример.tbl"), dir / "пример.tbl") << "not the same name";
  EXPECT_EQ(SearchDirectory(dir / "å*"), Names{"Å.TBL"});
  // "Å" is C3 85 and "ä" is C3 A4, so the ring comes first in byte order. The Cyrillic name has
  // six characters before its dot and does not fit.
  EXPECT_EQ(SearchDirectory(dir / "?.tbl"), (Names{"Å.TBL", "ä.tbl"}));
  EXPECT_EQ(SearchDirectory(dir / "п*"), Names{});
}

TEST_F(Utf8NamesTest, CodePage437Names) {
  struct Case {
    const char* name;
    std::string given;
    std::string codes;
  };
  // A character the code page lacks becomes one underscore however many bytes it has: "øõ" is four
  // bytes and gives two.
  const Case kCases[] = {
      {"ascii", "new.com", "new.com"},
      {"Latin letters of the code page", "åäöüéçñæß", "\x86\x84\x94\x81\x82\x87\xA4\x91\xE1"},
      {"Latin letters it lacks", "øõ.com", "__.com"},
      {"Cyrillic", "пример.com", "______.com"},
      {"CJK", "例え.com", "__.com"},
      {"not UTF-8: the bytes", "\xFF\x84.com", "\xFF\x84.com"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodePage437Name(c.given), c.codes);
  }
}

// The eight capitals of the fold are the code page's own: each code and its
// small letter stand for the characters that the fold turns into each other.
TEST_F(Utf8NamesTest, TheCapitalsAreThoseOfTheCodePage) {
  // The four strings run in the same order, so position n names one letter in each: first 0x80,
  // 0x87, "Ç" and "ç".
  const std::string capitals = "\x80\x8E\x8F\x90\x92\x99\x9A\xA5";
  const std::string smalls = "\x87\x84\x86\x82\x91\x94\x81\xA4";
  const std::string capitalText = "ÇÄÅÉÆÖÜÑ";
  const std::string smallText = "çäåéæöüñ";
  EXPECT_EQ(CodePage437Name(capitalText), capitals);
  EXPECT_EQ(CodePage437Name(smallText), smalls);
  // The code string starts with 0x80, which cannot begin a UTF-8 character, so it is folded as
  // bytes even in this locale. The line after it folds the same letters as characters, and the two
  // ways must agree.
  EXPECT_EQ(FoldName(capitals), smalls);
  EXPECT_EQ(FoldName(capitalText), smallText);
}

}  // namespace
}  // namespace vorn
