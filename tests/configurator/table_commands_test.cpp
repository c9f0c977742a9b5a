// SPDX-License-Identifier: MIT
// The whole-table commands on the scripted console: clearing with the
// unsaved-change question before it, inversion, and the invertibility report
// page by page as the work box shows it at each pause.
#include "configurator/table_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/keys.h"
#include "dialog_transcript.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using testing::ImageSpec;
using testing::Input;
using testing::K;
using testing::Key;
using testing::PadTo;
using testing::Snapshot;
using testing::SnapshotConsole;
using testing::T;
using testing::TempDir;
using testing::Transcript;
using testing::X;

// The inside of the work box takes screen rows 12 to 19: seven text rows and one for the pause
// text. Columns 4 to 76 are both included, which makes each row 73 cells wide.
constexpr int kWorkTop = 12;    // screen row of the work area's first row
constexpr int kWorkLeft = 4;    // its first screen column
constexpr int kWorkRight = 76;  // and its last, on an 80-column screen
constexpr std::size_t kWorkWidth = kWorkRight - kWorkLeft + 1;
const std::string kPauseText = "Hit space bar...";
// The entry expected in the transcript when a clear meets unsaved changes. The cases that start
// with nothing unsaved expect an empty transcript instead.
const std::string kChangedShown =
    Input("Table has been changed. Save to COM or table file? (C/T/N)", " ", 1);

// All 256 inputs map to 0, so 0 has 256 preimages and each of 1 to 255 has none. The report test
// for many pages builds on this, and it is also what ClearTo::Zero has to produce.
TranslationTable ZeroTable() {
  TranslationTable table{};
  table.fill(0);
  return table;
}

// A record as after loading a COM image with a 30-character description.
ConfiguratorState LoadedState() {
  // The description is padded to 30 characters to agree with descriptionLength. The names and
  // firstPos are set to fixed values so that later checks can tell whether a command left them
  // alone.
  ConfiguratorState state;
  state.document.image.bytes = testing::BuildImage(ImageSpec{});
  state.document.image.length = static_cast<std::uint32_t>(state.document.image.bytes.size());
  state.document.image.descriptionOffset = 32;
  state.document.image.descriptionLength = 30;
  state.document.image.nameOffset = 90;
  state.document.image.tableOffset = 100;
  state.document.image.headerOffset = 16;
  state.document.contents.table = IdentityTable();
  state.document.contents.description = PadTo("Test table", 30);
  state.document.contents.internalName = "TESTNAME";
  state.document.fileName = "SOURCE.COM";
  state.document.fileLoaded = true;
  state.view.firstPos = 1;
  return state;
}

// --- ClearTable --------------------------------------------------------------

// N clears; Esc, Enter, or a save chosen there and cancelled, stop the
// clear: the table, its names and the change flag stay as they were.
TEST(ClearTable, ReplacesTableAndNamesAfterTheQuestion) {
  // The field keys holds the entire input of a case and shown the entire dialog transcript, so an
  // extra question or a skipped one fails the case. changedBefore doubles as the flag value
  // expected afterwards.
  struct Case {
    const char* name;
    ClearTo clearTo;
    bool changedBefore;
    std::vector<Key> keys;
    std::vector<std::string> shown;
    bool cleared;
  };
  const std::string cancelled = testing::Message("Clear cancelled");
  const std::vector<Case> cases = {
      {"F1 with nothing unsaved asks nothing", ClearTo::Zero, false, {}, {}, true},
      {"F2 with nothing unsaved asks nothing", ClearTo::Identity, false, {}, {}, true},
      {"F1 after an edit, N: cleared, still unsaved",
       ClearTo::Zero,
       true,
       {K('N')},
       {kChangedShown},
       true},
      {"F2 after an edit, Esc: not cleared",
       ClearTo::Identity,
       true,
       {K(keys::kEsc), K(' ')},
       {kChangedShown, cancelled},
       false},
      {"F1 after an edit, Enter: not cleared",
       ClearTo::Zero,
       true,
       {K(keys::kEnter), K(' ')},
       {kChangedShown, cancelled},
       false},
      {"F2 after an edit, c then Esc at the save: not cleared",
       ClearTo::Identity,
       true,
       {K('c'), K(keys::kEsc), K(' ')},
       {kChangedShown, Input("Enter short description:", PadTo("Test table", 30), 30),
        testing::Message("Save COM operation cancelled")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    // One entry is moved off the identity so that the starting table equals neither clear target.
    // With a plain identity table, a refused and a completed ClearTo::Identity would leave the
    // same table.
    state.document.contents.table[0x61] = 0x41;
    state.document.tableChanged = c.changedBefore;
    // Lowered here so that a raised flag afterwards can come only from the clear.
    state.view.redraw = false;
    // A full copy taken before the command runs; the refused cases are compared with it field by
    // field.
    const Document before = state.document;
    SnapshotConsole console;
    testing::Script(console, c.keys);

    ClearTable(state, console, c.clearTo);

    EXPECT_EQ(Transcript(console.shots), c.shown);
    // Together with the transcript this shows that the clear read exactly the scripted keys: none
    // for an unchanged table, three when the save is chosen and then cancelled.
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    // Holds for both outcomes: a clear after the answer N leaves the table marked as unsaved, and
    // a clear of an unchanged table does not mark it.
    EXPECT_EQ(state.document.tableChanged, c.changedBefore);
    // The loaded COM image also stays as it was when the clear goes through; the clear replaces
    // the table, names and description held beside it.
    EXPECT_TRUE(state.document.image.bytes == before.image.bytes);
    if (!c.cleared) {
      EXPECT_TRUE(state.document.contents.table == before.contents.table);
      EXPECT_EQ(state.document.fileName, before.fileName);
      EXPECT_EQ(state.document.contents.internalName, before.contents.internalName);
      EXPECT_EQ(state.document.contents.description, before.contents.description);
      // A refused clear changed nothing on display, so it must not ask for a redraw.
      EXPECT_FALSE(state.view.redraw);
      continue;
    }
    EXPECT_TRUE(state.document.contents.table ==
                (c.clearTo == ClearTo::Zero ? ZeroTable() : IdentityTable()));
    EXPECT_EQ(state.document.fileName, c.clearTo == ClearTo::Zero ? "NULL" : "IDENT");
    EXPECT_EQ(state.document.contents.internalName, state.document.fileName);
    EXPECT_EQ(state.document.contents.description,
              c.clearTo == ClearTo::Zero ? "Maps all to 0" : "Identity mapping");
    EXPECT_TRUE(state.view.redraw);
  }
}

// Answering T saves the table under its old name first; the clear follows.
TEST(ClearTable, SavesFirstWhenAskedTo) {
  // The table file is looked for in this directory by its bare name, so the working directory is
  // switched for the run. That setting belongs to the whole process, hence it is put back before
  // the checks.
  const TempDir dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  ConfiguratorState state = LoadedState();
  state.document.contents.table[0x61] = 0x41;
  state.document.tableChanged = true;
  SnapshotConsole console;
  // One script answers the question and the prompts of the save that follows. The t picks the
  // table file, and the name typed is KEPT; the extension .TBL checked below is not typed but
  // added by the save.
  testing::Script(console, std::vector<Key>{K('t'), K(keys::kEnter), X(keys::kCtrlEnd)} +
                               T("KEPT") + std::vector<Key>{K(keys::kEnter)});

  ClearTable(state, console, ClearTo::Zero);
  fs::current_path(previous);

  EXPECT_TRUE(fs::exists(dir / "KEPT.TBL"));
  // Unlike the answer N, a completed save leaves the flag down, and the clear that follows does
  // not raise it again.
  EXPECT_FALSE(state.document.tableChanged);
  EXPECT_TRUE(state.document.contents.table == ZeroTable());
  // The name is NULL and not KEPT because the clear sets its own name after the save is done.
  EXPECT_EQ(state.document.fileName, "NULL");
}

// --- InvertCommand -----------------------------------------------------------

TEST(InvertCommand, InvertsAndMarksTheTableChanged) {
  TranslationTable swapped = IdentityTable();
  swapped[0] = 1;
  swapped[1] = 0;
  // Here x41 is reached from x41 and from x61. The inverse can hold just one of them and keeps the
  // smaller, so entry x41 stays x41.
  TranslationTable twoToOne = IdentityTable();
  twoToOne[0x61] = 0x41;
  TranslationTable twoToOneInverted = twoToOne;  // x61 has no preimage: 0
  twoToOneInverted[0x61] = 0;
  TranslationTable rotated;
  TranslationTable rotatedBack;
  // Adding 251 is the same as subtracting 5 modulo 256 without going negative. For example,
  // rotated[0] is 5 and rotatedBack[5] is (5 + 251) % 256 = 0.
  for (int i = 0; i < 256; ++i) {
    rotated[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + 5) % 256);
    rotatedBack[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i + 251) % 256);
  }
  struct Case {
    const char* name;
    TranslationTable before;
    TranslationTable after;
  };
  // The all-zero table is its own result by two rules at once: the smallest preimage of 0 is 0,
  // and the values 1 to 255, having no preimage, get 0 too.
  const Case cases[] = {
      {"identity stays", IdentityTable(), IdentityTable()},
      {"all zero stays", ZeroTable(), ZeroTable()},
      {"a swap is its own inverse", swapped, swapped},
      {"a rotation turns back", rotated, rotatedBack},
      {"the smaller of two preimages wins", twoToOne, twoToOneInverted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    state.document.contents.table = c.before;

    InvertCommand(state);

    EXPECT_TRUE(state.document.contents.table == c.after);
    // The table counts as changed even in the cases where inversion gives back the same table,
    // such as the identity.
    EXPECT_TRUE(state.document.tableChanged);
    EXPECT_EQ(state.view.firstPos, 1);
    EXPECT_EQ(state.document.fileName, "SOURCE.COM");
    EXPECT_EQ(state.document.contents.internalName, "TESTNAME");
    EXPECT_EQ(state.document.contents.description, PadTo("Test table", 30));
  }
}

// --- InvertibilityReport -------------------------------------------------------

std::string Entries(int first, int last) {
  // Each entry is four characters with its blank in front, so 0x61 to 0x62 gives " x61 x62". The
  // row builders count on this width for their alignment.
  std::string text;
  for (int v = first; v <= last; ++v) text += " x" + HexByte(static_cast<std::uint8_t>(v));
  return text;
}

// The rows of a multi-image listing of value v whose preimages are
// first..last: 13 to a row, continuation rows indented under the first.
std::vector<std::string> MultiImageRows(int v, int first, int last) {
  std::vector<std::string> rows;
  std::string row = "Multi image: x" + HexByte(static_cast<std::uint8_t>(v)) + ": x" +
                    HexByte(static_cast<std::uint8_t>(first));
  // The first preimage is already part of the heading text, so the count starts at 1 and not at 0.
  int inRow = 1;
  for (int i = first + 1; i <= last; ++i) {
    // The row is broken before the next entry is added, not after the thirteenth, so exactly 13
    // preimages leave no empty continuation row behind.
    if (inRow == 13) {
      rows.push_back(row);
      // The 17 blanks and the leading blank of the entry put its x at offset 18, the length of
      // "Multi image: x00: ".
      row = std::string(17, ' ');
      inRow = 0;
    }
    row += Entries(i, i);
    ++inRow;
  }
  rows.push_back(row);
  return rows;
}

// The no-images rows for the values first..last: 14 to a row.
std::vector<std::string> NoImageRows(int first, int last) {
  std::vector<std::string> rows;
  // The heading ends in a blank and each entry starts with one, which gives the two blanks after
  // the colon. The 11 blanks of a continuation row match the heading's length.
  std::string row = "No images: ";
  int inRow = 0;
  for (int v = first; v <= last; ++v) {
    if (inRow == 14) {
      rows.push_back(row);
      row = std::string(11, ' ');
      inRow = 0;
    }
    row += Entries(v, v);
    ++inRow;
  }
  rows.push_back(row);
  return rows;
}

// Joins lists of rows so that an expected page reads as listing, blank row, listing. It has to be
// visible in this namespace, since argument-dependent lookup for these types searches only std.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The work area at a pause: seven rows and the pause text on the eighth.
std::vector<std::string> WorkArea(const Snapshot& shot) {
  std::vector<std::string> rows;
  for (int row = kWorkTop; row < kWorkTop + 8; ++row)
    rows.push_back(shot.Cells(row, kWorkLeft, kWorkRight));
  return rows;
}
// Builds the eight rows WorkArea should return from the text rows alone. Callers pass at most
// seven rows; shorter pages are filled up with blank rows so that the pause text always lands on
// the eighth.
std::vector<std::string> PausePage(std::vector<std::string> lastRows) {
  for (std::string& row : lastRows) row = PadTo(row, kWorkWidth);
  while (lastRows.size() < 7) lastRows.push_back(std::string(kWorkWidth, ' '));
  // The pause text is 16 characters starting at offset 54, so it ends at offset 69 and is padded
  // out to the 73 cells of the row.
  lastRows.push_back(PadTo(std::string(54, ' ') + kPauseText, kWorkWidth));
  return lastRows;
}

// What one run of the report leaves to check: the screen at each pause, the spaces that were not
// consumed, and the screen once the report has returned.
struct Report {
  std::vector<Snapshot> pauses;
  std::size_t keysLeft = 0;
  std::vector<std::string> bandAfter;  // screen rows 11 to 20 after the report
};

// The argument keys is the number of pauses the caller expects, one space for each. The checks
// that the report leaves the table, flag and position alone are made here, so every report test
// gets them.
Report RunReport(const TranslationTable& table, int keys) {
  ConfiguratorState state = LoadedState();
  state.document.contents.table = table;
  state.document.tableChanged = true;  // the report asks nothing about it
  const ConfiguratorState before = state;
  SnapshotConsole console;
  for (int i = 0; i < keys; ++i) console.Press(' ');
  InvertibilityReport(state, console);
  EXPECT_TRUE(state.document.contents.table == before.document.contents.table);
  EXPECT_EQ(state.document.tableChanged, before.document.tableChanged);
  EXPECT_EQ(state.view.firstPos, before.view.firstPos);
  Report report{console.shots, console.KeystrokesLeft(), {}};
  for (int row = 11; row <= 20; ++row) report.bandAfter.push_back(console.Row(row));
  return report;
}

// Reports that fit one page: the rows shown at the one pause at the end.
TEST(InvertibilityReport, OnePageReports) {
  TranslationTable lowerToUpper = IdentityTable();
  lowerToUpper[0x61] = 0x41;
  TranslationTable fourteenToZero = IdentityTable();  // 0..13 all map to 0
  for (int i = 0; i <= 13; ++i) fourteenToZero[static_cast<std::size_t>(i)] = 0;
  TranslationTable sixteenToZero = IdentityTable();  // 0..15 all map to 0
  for (int i = 0; i <= 15; ++i) sixteenToZero[static_cast<std::size_t>(i)] = 0;
  TranslationTable twoValues = IdentityTable();  // x41 from x41 x61, x42 from x42 x62 x7A
  twoValues[0x61] = 0x41;
  twoValues[0x62] = 0x42;
  twoValues[0x7A] = 0x42;
  // A permutation other than the identity, so that the invertible verdict is also tested where
  // entries do move.
  TranslationTable swapped = IdentityTable();
  swapped[0] = 0xFF;
  swapped[0xFF] = 0;
  TranslationTable fiveFolded = IdentityTable();  // x61..x65 to x41..x45
  for (int i = 0; i < 5; ++i)
    fiveFolded[static_cast<std::size_t>(0x61 + i)] = static_cast<std::uint8_t>(0x41 + i);

  // Rows are written without padding, and "" stands for the blank row before the no-images part.
  // An invertible table has no multi-image rows, so its page opens with that blank row.
  struct Case {
    const char* name;
    TranslationTable table;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"identity", IdentityTable(), {"", "No images: none", "Table is invertible."}},
      {"a permutation", swapped, {"", "No images: none", "Table is invertible."}},
      {"x61 mapped to x41", lowerToUpper, {"Multi image: x41: x41 x61", "", "No images:  x61"}},
      {"two values with several preimages",
       twoValues,
       {"Multi image: x41: x41 x61", "Multi image: x42: x42 x62 x7A", "",
        "No images:  x61 x62 x7A"}},
      {"fourteen preimages break after thirteen", fourteenToZero,
       MultiImageRows(0, 0, 13) + std::vector<std::string>{""} + NoImageRows(1, 13)},
      {"fifteen values without preimage break after fourteen", sixteenToZero,
       MultiImageRows(0, 0, 15) + std::vector<std::string>{""} + NoImageRows(1, 15)},
      {"six counted rows: the uncounted end of the last row brings no pause of its own",
       fiveFolded,
       {"Multi image: x41: x41 x61", "Multi image: x42: x42 x62", "Multi image: x43: x43 x63",
        "Multi image: x44: x44 x64", "Multi image: x45: x45 x65", "",
        "No images:  x61 x62 x63 x64 x65"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report report = RunReport(c.table, 1);

    // This has to be an ASSERT because pauses[0] is read below. A failure ends the test, and the
    // remaining cases are not run.
    ASSERT_EQ(report.pauses.size(), 1u);
    EXPECT_EQ(report.keysLeft, 0u);
    EXPECT_EQ(WorkArea(report.pauses[0]), PausePage(c.rows));
    // Row 11 lies just above the area WorkArea reads, so the frame needs a check of its own.
    EXPECT_EQ(report.pauses[0].Row(11)[1], '\xDA') << "work box frame";
    // Rows 11 to 20 are ten rows of 80 blanks once the report returns: nothing of the box or its
    // text may remain.
    EXPECT_EQ(report.bandAfter, std::vector<std::string>(10, std::string(80, ' ')));
  }
}

TEST(InvertibilityReport, TheBreakRowsAreWhereTheyShouldBe) {
  // Checked apart from the row builders above: the first row of 13
  // preimages ends in column 69, its continuation starts under x01.
  TranslationTable fourteenToZero = IdentityTable();
  for (int i = 0; i <= 13; ++i) fourteenToZero[static_cast<std::size_t>(i)] = 0;
  const Report report = RunReport(fourteenToZero, 1);
  ASSERT_EQ(report.pauses.size(), 1u);
  const std::vector<std::string> area = WorkArea(report.pauses[0]);
  // The heading and first entry take 21 characters and the other twelve entries 4 each: 21 + 48 =
  // 69.
  EXPECT_EQ(area[0], PadTo("Multi image: x00: x00 x01 x02 x03 x04 x05 x06 x07 x08 x09 x0A x0B x0C",
                           kWorkWidth));
  EXPECT_EQ(area[1], PadTo("                  x0D", kWorkWidth));
  // Index 3, because area[2] is the blank row between the two listings. The 13 values without a
  // preimage still fit on one row.
  EXPECT_EQ(area[3],
            PadTo("No images:  x01 x02 x03 x04 x05 x06 x07 x08 x09 x0A x0B x0C x0D", kWorkWidth));
}

// All zero: 20 multi-image rows and 19 no-image rows, a pause after every
// seventh counted row and once at the end, each page showing the rows
// written last.
TEST(InvertibilityReport, AllZeroPagesEverySevenRows) {
  const std::vector<std::string> rows =
      MultiImageRows(0, 0, 255) + std::vector<std::string>{""} + NoImageRows(1, 255);
  // 256 preimages at 13 to a row make 20 rows, 255 values at 14 to a row make 19, and the blank
  // row between them brings the total to 40. The loop below steps through the list up to that end,
  // so a wrong count must stop the test.
  ASSERT_EQ(rows.size(), 40u);
  // Only five rows follow the fifth pause, so the last page, rows 33 to 39 counted from 0, repeats
  // two rows from the page before it.
  const std::size_t ends[] = {7, 14, 21, 28, 35, 40};  // rows written before each pause

  const Report report = RunReport(ZeroTable(), 6);

  ASSERT_EQ(report.pauses.size(), 6u);
  EXPECT_EQ(report.keysLeft, 0u);
  for (std::size_t p = 0; p < 6; ++p) {
    SCOPED_TRACE("pause " + std::to_string(p + 1));
    const auto last = static_cast<std::ptrdiff_t>(ends[p]);
    EXPECT_EQ(WorkArea(report.pauses[p]),
              PausePage(std::vector<std::string>(rows.begin() + last - 7, rows.begin() + last)));
  }
  // Checks the row builder itself at its far ends: 19 full rows cover 247 preimages and leave xF7
  // to xFF, and 18 full rows cover the values 1 to 252 and leave xFD to xFF.
  EXPECT_EQ(rows[19], std::string(17, ' ') + Entries(0xF7, 0xFF));
  EXPECT_EQ(rows.back(), std::string(11, ' ') + Entries(0xFD, 0xFF));
}

}  // namespace
}  // namespace vorn
