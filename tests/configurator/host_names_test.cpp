// SPDX-License-Identifier: MIT
// vornedit's file names between the screen and the file system: a name typed
// as code page text opens and creates the file under its name in the locale's
// encoding (UTF-8 here), found names are listed as code page text, and
// messages keep the name as typed.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "configurator/dialogs.h"
#include "configurator/file_commands.h"
#include "configurator/shell.h"
#include "console/keys.h"
#include "core/file_names.h"
#include "core/filter_image.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using testing::K;
using testing::Key;
using testing::SnapshotConsole;
using testing::T;
using testing::TempDir;
using testing::X;

CodePage Page(int number) { return LoadCodePage(number).value_or(CodePage{}); }

std::vector<std::string> DirectoryNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool ShownAnywhere(const SnapshotConsole& console, const std::string& text) {
  for (const testing::Snapshot& shot : console.shots) {
    for (const std::string& row : shot.rows) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// A fresh answer in a wide field: blank the default, type, Enter.
std::vector<Key> Answer(const std::string& codes) {
  return std::vector<Key>{X(keys::kCtrlEnd)} + T(codes) + std::vector<Key>{K(keys::kEnter)};
}

// Each test runs in an empty directory of its own, in a UTF-8 locale.
class HostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    oldLocale_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::setlocale(LC_CTYPE, oldLocale_.c_str());
  }

  void WriteImage(const std::string& hostName) {
    testing::WriteFile(hostName, testing::BuildImage(testing::ImageSpec{}));
  }

  // An empty directory but for the image named source, loaded; a fresh
  // console; the display code page page.
  void Fresh(int page, const std::string& source) {
    for (const std::string& name : DirectoryNames()) fs::remove(name);
    console = SnapshotConsole();
    state = ConfiguratorState();
    state.codePage = Page(page);
    Loaded(source, source);
  }

  // The state after loading the image under hostName, as F5 leaves it.
  void Loaded(const std::string& hostName, const std::string& shownName) {
    WriteImage(hostName);
    ImageContents contents;
    ASSERT_EQ(ReadFilterImage(hostName, state.document.image, contents),
              ImageReadResult::ImageLoaded);
    state.document.contents.description = contents.description;
    state.document.contents.internalName = contents.internalName;
    state.document.contents.table = contents.table;
    state.document.fileName = shownName;
    state.document.fileLoaded = true;
  }

  TempDir dir_;
  fs::path previous_;
  std::string oldLocale_;
  SnapshotConsole console;
  ConfiguratorState state;
};

// The names of the table: on the file system, and as typed in code page 437
// or 866.
struct NameCase {
  const char* what;
  int page;
  std::string host;   // UTF-8
  std::string typed;  // codes of the page
};
const NameCase kNames[] = {
    {"ASCII", 437, "GERMAN.COM", "GERMAN.COM"},
    {"u diaeresis", 437, "M\xC3\xBCller.COM", "M\x81ller.COM"},
    {"o diaeresis and sharp s", 437,
     "Gr\xC3\xB6\xC3\x9F"
     "e.COM",
     "Gr\x94\xE1"
     "e.COM"},
    {"Cyrillic in code page 866", 866, "\xD0\x96\xD1\x83\xD0\xBA.COM", "\x86\xE3\xAA.COM"},
};

TEST_F(HostNames, ATypedNameOpensTheFileOfItsLocaleName) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    Fresh(c.page, "OTHER.COM");
    WriteImage(c.host);
    testing::Script(console, Answer(c.typed));
    LoadComCommand(state, console);
    EXPECT_EQ(state.document.fileName, c.typed) << "the name is held as typed";
    EXPECT_TRUE(state.document.fileLoaded);
    EXPECT_TRUE(state.view.redraw) << "loaded";
    EXPECT_FALSE(ShownAnywhere(console, "not found"));
  }
}

TEST_F(HostNames, F6AndF8CreateTheLocaleNameNotTheCodes) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    Fresh(c.page, "SOURCE.COM");
    const std::string base = c.typed.substr(0, c.typed.find('.'));
    const std::string hostBase = c.host.substr(0, c.host.find('.'));
    // F6: the description as it is, then the name; F8 likewise.
    testing::Script(console, std::vector<Key>{K(keys::kEnter)} + Answer(base));
    SaveComCommand(state, console);
    testing::Script(console, std::vector<Key>{K(keys::kEnter)} + Answer(base));
    SaveTableCommand(state, console);
    std::vector<std::string> expected = {"SOURCE.COM", hostBase + ".COM", hostBase + ".TBL"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DirectoryNames(), expected);
    // The internal name is the base in the codes of the page.
    FilterImage image;
    ImageContents contents;
    ASSERT_EQ(ReadFilterImage(hostBase + ".COM", image, contents), ImageReadResult::ImageLoaded);
    EXPECT_EQ(contents.internalName, (base + "        ").substr(0, 8));
  }
}

TEST_F(HostNames, MessagesShowTheNameAsTyped) {
  Loaded("SOURCE.COM", "SOURCE.COM");
  testing::Script(console, Answer("M\x81ller") + std::vector<Key>{K(' ')});
  LoadComCommand(state, console);
  EXPECT_TRUE(ShownAnywhere(console, "File M\x81ller.COM not found"));
}

TEST_F(HostNames, TheListingShowsFoundNamesInTheCodePage) {
  WriteImage("M\xC3\xBCller.COM");
  WriteImage("\xD0\xBF\xD1\x80\xD0\xB8.COM");  // Cyrillic: not in code page 437
  WriteImage("\xFC.COM");                      // not UTF-8: a name made under Latin-1
  struct Case {
    int page;
    std::vector<std::string> shown;
  };
  const Case kCases[] = {
      {437, {"M\x81ller.COM", "\xFE\xFE\xFE.COM", "\xFC.COM"}},
      {866, {"M\xFEller.COM", "\xAF\xE0\xA8.COM", "\xFC.COM"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.page);
    console = SnapshotConsole();
    console.Press(' ');
    EXPECT_EQ(ListMatchingFiles(console, ConsoleSettings{}, "*.COM", Page(c.page)),
              Listing::Listed);
    ASSERT_EQ(console.shots.size(), 1u);
    for (const std::string& name : c.shown) EXPECT_TRUE(ShownAnywhere(console, name)) << name;
    EXPECT_FALSE(ShownAnywhere(console, "M\xC3\xBC")) << "no UTF-8 bytes as codes";
  }
  // The pattern is typed text too: a code page 437 u diaeresis finds the file.
  console = SnapshotConsole();
  console.Press(' ');
  EXPECT_EQ(ListMatchingFiles(console, ConsoleSettings{}, "M\x81*", Page(437)), Listing::Listed);
  EXPECT_TRUE(ShownAnywhere(console, "M\x81ller.COM"));
}

TEST_F(HostNames, ANameThatIsNoTextOpensUnderItsBytes) {
  Loaded("SOURCE.COM", "SOURCE.COM");
  WriteImage("\xFC.COM");
  testing::Script(console, Answer("\xFC.COM"));
  LoadComCommand(state, console);
  EXPECT_EQ(state.document.fileName, "\xFC.COM");
  EXPECT_FALSE(ShownAnywhere(console, "not found"));
  EXPECT_EQ(ResolveFileName(ShownName(Page(437), "\xFC.COM")), "\xFC.COM");
  EXPECT_EQ(ResolveFileName(ShownName(Page(437), "\xFCX.COM")), "\xE2\x81\xBFX.COM")
      << "new files: the text";
}

TEST_F(HostNames, TheCommandLineNameIsTheLocalesText) {
  WriteImage("M\xC3\xBCller.COM");
  testing::Script(console, std::vector<Key>{X(keys::kF3)});
  EXPECT_EQ(RunConfigurator(state, console, {"M\xC3\xBCller.COM"}), EditorExitCode::Quit);
  EXPECT_TRUE(state.document.fileLoaded);
  EXPECT_EQ(state.document.fileName, "M\x81ller.COM");
}

// --- Names with letters the code page lacks ---------------------------------

// Łódź.com and Żódź.com both show as ■ód■.com in code page 437; a third file
// really is named ■ód■.com.
const std::string kLodz = "\xC5\x81\xC3\xB3\x64\xC5\xBA.com";
const std::string kZodz = "\xC5\xBB\xC3\xB3\x64\xC5\xBA.com";
const std::string kSquares = "\xE2\x96\xA0\xC3\xB3\x64\xE2\x96\xA0.com";
const std::string kLodzShown = "\xFE\xA2\x64\xFE.com";
const std::string kControl = "a\001b.com";

class StandIn : public HostNames {
 protected:
  void SetUp() override {
    HostNames::SetUp();
    for (const auto& [name, description] :
         {std::pair{kLodz, "Lodz"}, std::pair{kZodz, "Zodz"}, std::pair{kSquares, "Squares"},
          std::pair{kControl, "Control"}}) {
      testing::ImageSpec spec;
      spec.description = testing::PadTo(description, spec.description.size());
      testing::WriteFile(name, testing::BuildImage(spec));
      images_[name] = testing::ReadFile(name);
    }
  }
  std::string DescriptionLoaded() const {
    return state.document.contents.description.substr(
        0, state.document.contents.description.find(' '));
  }
  std::map<std::string, std::string> images_;  // what each file held at first
};

// The name given is opened by its bytes: neither listed as a pattern nor
// taken for another file that shows the same; it shows with the stand-in.
TEST_F(StandIn, TheCommandLineNameOpensByItsBytes) {
  struct Case {
    std::string given;
    const char* description;
    std::string shown;
  };
  const Case kCases[] = {
      {kLodz, "Lodz", kLodzShown},
      {kZodz, "Zodz", kLodzShown},
      {kSquares, "Squares", kLodzShown},
      {kLodz.substr(0, kLodz.find('.')), "Lodz", "\xFE\xA2\x64\xFE.COM"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.description);
    console = SnapshotConsole();
    state = ConfiguratorState();
    testing::Script(console, {X(keys::kF3)});
    EXPECT_EQ(RunConfigurator(state, console, {c.given}), EditorExitCode::Quit);
    EXPECT_TRUE(state.document.fileLoaded);
    EXPECT_EQ(DescriptionLoaded(), c.description);
    EXPECT_EQ(state.document.fileName, c.shown);
    EXPECT_EQ(console.shots.size(), 1u) << "nothing listed, no message: only the grid waited";
  }
}

// After a start on the name given, the defaults that show it save beside it
// and over it, under its own letters.
TEST_F(StandIn, SavesUnderTheDefaultsGoToTheGivenName) {
  const std::vector<Key> keys = {X(keys::kF8),    K(keys::kEnter), K(keys::kEnter), X(keys::kF6),
                                 K(keys::kEnter), K(keys::kEnter), K('Y'),          X(keys::kF3)};
  testing::Script(console, keys);
  EXPECT_EQ(RunConfigurator(state, console, {kLodz}), EditorExitCode::Quit);
  const std::string table = kLodz.substr(0, kLodz.find('.')) + ".TBL";
  std::vector<std::string> expected = {kLodz, kZodz, kSquares, kControl, table};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DirectoryNames(), expected);
  FilterImage image;
  ImageContents contents;
  ASSERT_EQ(ReadFilterImage(kLodz, image, contents), ImageReadResult::ImageLoaded);
  EXPECT_EQ(contents.internalName, "_\xA2\x64_    ") << "written by F6, '_' for what 437 lacks";
  for (const std::string& other : {kZodz, kSquares, kControl})
    EXPECT_EQ(testing::ReadFile(other), images_[other]) << other;
}

// The listing shows no wildcard for what the page cannot show, and a name
// typed as it is listed (the stand-in for a control code) opens that file.
TEST_F(StandIn, ATypedNameWithTheStandInOpensTheFileListedSo) {
  console.Press(' ');
  EXPECT_EQ(ListMatchingFiles(console, ConsoleSettings{}, "*.com", Page(437)), Listing::Listed);
  ASSERT_EQ(console.shots.size(), 1u);
  for (const std::string& row : console.shots[0].rows)
    EXPECT_EQ(row.find_first_of("?*"), std::string::npos) << row;
  EXPECT_TRUE(ShownAnywhere(console, kLodzShown));
  // A control code is drawn as its glyph; typed, the stand-in takes its place.
  EXPECT_TRUE(ShownAnywhere(console, kControl));

  struct Case {
    const char* what;
    std::string typed;
    const char* description;  // empty: not found
  };
  const Case kCases[] = {
      {"the real name first", kLodzShown, "Squares"},
      {"without regard to case", "A\xFE\x42.COM", "Control"},
      {"a control code", "a\xFE\x62.com", "Control"},
      {"nothing shows so", "\xFE\xFE.com", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fresh(437, "OTHER.COM");
    for (const std::string& name : {kLodz, kZodz, kSquares, kControl})
      testing::WriteFile(name, images_[name]);
    testing::Script(console, Answer(c.typed) + std::vector<Key>{K(' ')});
    LoadComCommand(state, console);
    if (*c.description == '\0') {
      EXPECT_TRUE(ShownAnywhere(console, "not found"));
    } else {
      EXPECT_EQ(DescriptionLoaded(), c.description);
      EXPECT_EQ(state.document.fileName, c.typed);
    }
  }
  // Without the real ■ód■.com, the first in byte order that shows so.
  fs::remove(kSquares);
  EXPECT_EQ(ResolveFileName(ShownName(Page(437), kLodzShown)), kLodz);
}

// A pattern typed with the stand-in, in its name or in its folder, lists the
// files that show so, as a name typed with it opens them.
TEST_F(StandIn, APatternWithTheStandInListsTheFilesThatShowSo) {
  const std::string folder = kLodz.substr(0, kLodz.find('.'));
  fs::create_directory(folder);
  testing::WriteFile(folder + "/INNER.COM", images_[kLodz]);
  fs::remove(kSquares);  // only names that merely show the square are left
  struct Case {
    const char* what;
    std::string pattern;
    std::vector<std::string> shown;  // what the listing holds
    std::vector<std::string> absent;
  };
  const Case kCases[] = {
      {"in the name", "\xFE*.com", {kLodzShown}, {"a\001b.com"}},
      {"in the name, without regard to case", "\xFE\xA2\x44\xFE.C?M", {kLodzShown}, {}},
      {"in the folder", "\xFE\xA2\x64\xFE/*.COM", {"INNER.COM"}, {kLodzShown}},
      {"nothing shows so", "\xFE\xFE*.com", {"No files matching"}, {kLodzShown}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    console = SnapshotConsole();
    console.Press(' ');
    EXPECT_EQ(ListMatchingFiles(console, ConsoleSettings{}, c.pattern, Page(437)), Listing::Listed);
    for (const std::string& text : c.shown) EXPECT_TRUE(ShownAnywhere(console, text)) << text;
    for (const std::string& text : c.absent) EXPECT_FALSE(ShownAnywhere(console, text)) << text;
  }
  // A name listed there opens as it is typed: folder, then name.
  EXPECT_EQ(ResolveFileName(ShownName(Page(437), "\xFE\xA2\x64\xFE/INNER.COM")),
            folder + "/INNER.COM");
  EXPECT_EQ(ResolveFileName(ShownName(Page(437), "\xFE\xA2\x44\xFE/inner.com")),
            folder + "/INNER.COM");
}

TEST_F(HostNames, TheStandInTypedBackIsTheGivenNamesLetters) {
  struct Case {
    const char* what;
    std::string typed;
    std::string given;
    std::string host;
  };
  const std::string lodz = kLodz.substr(0, kLodz.find('.'));
  const Case kCases[] = {
      {"the given name as shown", kLodzShown, kLodz, kLodz},
      {"its base and another extension", "\xFE\xA2\x64\xFE.TBL", kLodz, lodz + ".TBL"},
      {"its base alone", "\xFE\xA2\x64\xFE", kLodz, lodz},
      {"the given name with an extension added", "\xFE\xA2\x64\xFE.COM", lodz, lodz + ".COM"},
      {"a stand-in where the given name shows one", "\xFEX.COM", kLodz, "\xC5\x81X.COM"},
      {"a stand-in where it shows none", "X\xFE.COM", kLodz, "X\xE2\x96\xA0.COM"},
      {"no given name", kLodzShown, "", kSquares},
      {"no stand-in: the letters typed", "\xA2.COM", kLodz, "\xC3\xB3.COM"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResolveFileName(ShownName(Page(437), c.typed, c.given)), c.host);
  }
}

}  // namespace
}  // namespace vorn
