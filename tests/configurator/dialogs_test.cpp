// SPDX-License-Identifier: MIT
// The dialogs on the scripted console: their cells while they wait, their
// keys, and what they leave behind (cleared rows, whole-screen window, cursor
// shape).
#include "configurator/dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "configurator/table_commands.h"
#include "console/keys.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::Click;
using testing::Entered;
using testing::K;
using testing::kBroken;
using testing::kCancelled;
using testing::Key;
using testing::M;
using testing::PadTo;
using testing::Repeat;
using testing::SnapshotConsole;
using testing::T;
using testing::TempDir;
using testing::X;

// Code page 437 bytes for the single-line frame. They are strings, not chars, so they join
// directly with what Repeat returns and compare with the one-cell results of substr(0, 1).
const std::string kTL = "\xDA", kH = "\xC4", kTR = "\xBF", kV = "\xB3", kBL = "\xC0", kBR = "\xD9";
const std::string kBlankRow(80, ' ');
// Settings() hands this shape to the dialogs as the one to put back, and the tests compare the
// screen's shape with it once a dialog has ended.
constexpr CursorShape kStartShape = CursorShape::Normal;

ConsoleSettings Settings() { return ConsoleSettings{80, 25, kStartShape}; }

// Window edges are absolute screen columns and rows, counted from 1 and inclusive. A dialog that
// left its inner window set would shift and clip whatever is written next, so tests of several
// dialogs end with this check.
void ExpectWholeScreenWindow(const Screen& screen) {
  EXPECT_EQ(screen.WindowLeft(), 1);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowRight(), 80);
  EXPECT_EQ(screen.WindowBottom(), 25);
}

// Both ends of the range are included. The row number goes into the failure text because a loop of
// equal comparisons would not tell which row still held something.
void ExpectRowsBlank(const ScriptedConsole& console, int first, int last) {
  for (int row = first; row <= last; ++row) EXPECT_EQ(console.Row(row), kBlankRow) << "row " << row;
}

// --- ShowMessage -----------------------------------------------------------

TEST(ShowMessage, DrawsBoxOnRows11To13AndClearsItAfterOneKey) {
  SnapshotConsole console;
  // Set explicitly so that the check after the dialog compares with a known shape and does not
  // depend on how a new screen starts.
  console.screen().SetCursorShape(kStartShape);
  console.Press('x');
  ShowMessage(console, Settings(), "File GERMAN.COM not found");

  ASSERT_EQ(console.shots.size(), 1u);
  const testing::Snapshot& shot = console.shots[0];
  // The text has 25 characters, so with a blank on each side the horizontal edge is 27 bars long
  // and the whole box 29 columns wide.
  const int length = static_cast<int>(std::string("File GERMAN.COM not found").size());
  EXPECT_EQ(shot.Row(11), PadTo(kTL + Repeat(kH, length + 2) + kTR, 80));
  EXPECT_EQ(shot.Row(12), PadTo(kV + " File GERMAN.COM not found " + kV, 80));
  EXPECT_EQ(shot.Row(13), PadTo(kBL + Repeat(kH, length + 2) + kBR, 80));
  // Blank rows on both sides of the box show that a one-row text takes exactly the three rows 11
  // to 13.
  EXPECT_EQ(shot.Row(10), kBlankRow);
  EXPECT_EQ(shot.Row(14), kBlankRow);
  EXPECT_EQ(shot.cursorShape, HiddenCursorShape);

  ExpectRowsBlank(console, 11, 13);
  ExpectWholeScreenWindow(console.screen());
  EXPECT_EQ(console.screen().CursorShape(), kStartShape);
  // The script held one key, so none left means the message read it, while the single snapshot
  // means it did not wait a second time.
  EXPECT_EQ(console.KeystrokesLeft(), 0u);
}

// Two leaks are covered: characters waiting before the box appears, and the second code of an
// extended key. Either one would otherwise answer the next dialog, which here is a one-cell
// question that any character completes.
TEST(ShowMessage, DiscardsKeysTypedAheadAndTheScanCodeOfTheDismissingKey) {
  SnapshotConsole console;
  console.TypeAhead("abc");
  console.PressExtended(keys::kRight);  // dismisses; its scan code (0x4D, 'M') must not leak
  console.Press('z');
  ShowMessage(console, Settings(), "Load COM operation cancelled");
  EXPECT_EQ(console.shots.size(), 1u) << "typed-ahead keys must not dismiss the message";
  EXPECT_FALSE(console.KeyWaiting());
  // The next dialog sees the next keystroke, not the leftover 'M'.
  EXPECT_EQ(InputLine(console, Settings(), "Continue?", 1, "N"), Entered("z"));
}

// Texts that just fit, and texts whose bytes are control codes on the console:
// every row of the box as it stands while the message waits.
TEST(ShowMessage, BoxRowsForTextsAtTheEdge) {
  // One text and the screen rows expected for it, counted from row 11. Each list ends with a blank
  // row, which proves that the box stops there and has no further text row.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // rows 11, 12, ... of the screen
  };
  // The alphabet three times gives 78 characters, cut to 76: the 80 columns less two side bars and
  // two blanks. This is the longest text that still fits one row.
  const std::string full = Repeat("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3).substr(0, 76);
  // The length 7 is passed explicitly, and the NUL is appended as a char, because a NUL inside a
  // plain literal would end the string early. Together that makes 10 characters, hence the 12
  // horizontal bars in the expected rows.
  const std::string controls = std::string("a\x07\x08\x09\x0A\x0D\x1B", 7) + "z" + '\0' + "!";
  const std::vector<Case> cases = {
      {"76 characters fill the box to column 80",
       full,
       {kTL + Repeat(kH, 78) + kTR, kV + " " + full + " " + kV, kBL + Repeat(kH, 78) + kBR,
        kBlankRow}},
      {"77 characters take a second row",
       full + "!",
       {kTL + Repeat(kH, 78) + kTR, kV + " " + full + " " + kV, PadTo(kV + " !", 79) + kV,
        kBL + Repeat(kH, 78) + kBR, kBlankRow}},
      {"control codes stand as their glyphs",
       controls,
       {PadTo(kTL + Repeat(kH, 12) + kTR, 80), PadTo(kV + " " + controls + " " + kV, 80),
        PadTo(kBL + Repeat(kH, 12) + kBR, 80), kBlankRow}},
      {"empty text",
       "",
       {PadTo(kTL + kH + kH + kTR, 80), PadTo(kV + "  " + kV, 80), PadTo(kBL + kH + kH + kBR, 80),
        kBlankRow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotConsole console;
    console.Press(' ');
    ShowMessage(console, Settings(), c.text);
    ASSERT_EQ(console.shots.size(), 1u);
    EXPECT_EQ(console.shots[0].Row(10), kBlankRow);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(console.shots[0].Row(11 + static_cast<int>(i)), c.rows[i]) << "row " << 11 + i;
    ExpectRowsBlank(console, 11, 20);
    // The text with control codes contains a BEL. Had it been written as a command and not as a
    // cell, the bell would have been counted here.
    EXPECT_EQ(console.screen().TakeBells(), 0);
  }
}

TEST(ShowMessage, LongTextIsWrappedInsideTheBandAndShownWhole) {
  SnapshotConsole console;
  // The text comes to 195 characters: 5 for the start, 170 for fifteen directory names and 20 for
  // the end. At 76 a row that makes three rows, 12 to 14, with the bottom edge on row 15.
  std::string text = "File ";
  for (int i = 0; i < 15; ++i) text += "directory" + std::to_string(i) + "/";
  text += "GERMAN.COM not found";
  ASSERT_GT(text.size(), 76u);
  console.Press(' ');
  ShowMessage(console, Settings(), text);

  ASSERT_EQ(console.shots.size(), 1u);
  const testing::Snapshot& shot = console.shots[0];
  std::string shown;
  int row = 12;
  // Reads downwards for as long as the left cell is a side bar. When the loop ends, row is the
  // first one without a bar, which the checks below expect to be the bottom edge, so the loop
  // variable is declared outside.
  for (; shot.Row(row).substr(0, 1) == kV; ++row) {
    EXPECT_EQ(shot.Row(row).substr(79, 1), kV) << "the box is as wide as the screen";
    shown += shot.Row(row).substr(2, 76);
  }
  EXPECT_EQ(shot.Row(11).substr(0, 1), kTL);
  EXPECT_EQ(shot.Row(row).substr(0, 1), kBL);
  EXPECT_LE(row, 20);
  // The last row is filled up with blanks to the box's width, so only the leading part of what was
  // read can equal the text.
  EXPECT_EQ(shown.substr(0, text.size()), text);
  ExpectRowsBlank(console, 11, 20);
}

// A text of more rows than the band holds, as the pages show it: every page
// but the last has seven rows and the pause; the rows read back as the text.
std::string TextOfPages(const std::vector<testing::Snapshot>& shots, std::size_t rowLength) {
  // Joins the text rows of all snapshots in order. Rows are taken at their full length without
  // trimming, so the result carries the blanks that pad the last row, and callers have to allow
  // for them.
  std::string shown;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const testing::Snapshot& shot = shots[i];
    int row = 12;
    for (; shot.Row(row).substr(0, 1) == kV && row < 20; ++row) {
      // On a page that another one follows, row 19 holds the pause and no text. On the last page
      // the same row may be an eighth row of text, so it is skipped for the earlier pages alone.
      if (i + 1 < shots.size() && row == 19) break;
      shown += shot.Row(row).substr(2, rowLength);
    }
  }
  return shown;
}

TEST(ShowMessage, TextBeyondTheBandIsShownPageByPageAndNeverCut) {
  struct Case {
    const char* name;
    std::size_t length;
    // Worked out from rows: 3000 characters need 40 rows of 76. Five leading pages take 35 of them
    // and the last box the remaining 5, which makes 6 pages. With 609 characters there are 9 rows,
    // split 7 and 2.
    std::size_t pages;
  };
  // 76 characters a row; a box holds 8 rows, a leading page 7 and the pause.
  constexpr Case kCases[] = {
      {"eight full rows fit one box", 8 * 76, 1},
      {"one character more takes a page", 8 * 76 + 1, 2},
      {"fifteen rows: a page and a box of eight", 15 * 76, 2},
      {"several hundred characters of a long argument", 3000, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text;
    // Running numbers make the text differ from row to row, so a row that was lost, repeated or
    // shown out of order changes the joined text. The loop can overshoot the length by part of a
    // number, which resize then cuts off.
    for (std::size_t i = 0; text.size() < c.length; ++i) text += std::to_string(i) + "/";
    text.resize(c.length);
    SnapshotConsole console;
    console.TypeAhead("q");  // typed before the message: dropped
    for (std::size_t page = 0; page < c.pages; ++page) console.Press(' ');
    // One key more than the pages need. It must still be unread at the end, which shows that the
    // message stopped asking after its last page.
    console.Press('z');
    ShowMessage(console, Settings(), text);

    ASSERT_EQ(console.shots.size(), c.pages);
    // The last page is left out because its box may be shorter and it has no pause line. With one
    // page the loop does not run at all.
    for (std::size_t i = 0; i + 1 < c.pages; ++i) {
      SCOPED_TRACE(i);
      const testing::Snapshot& page = console.shots[i];
      EXPECT_EQ(page.Row(11), kTL + Repeat(kH, 78) + kTR);
      EXPECT_EQ(page.Row(20), kBL + Repeat(kH, 78) + kBR);
      EXPECT_EQ(page.Cells(19, 58, 73), "Hit space bar...");
      EXPECT_EQ(page.Row(10), kBlankRow);
      EXPECT_EQ(page.Row(21), kBlankRow);
    }
    EXPECT_EQ(TextOfPages(console.shots, 76).substr(0, text.size()), text);
    // Behind the text there may be nothing but the padding of the last row. Stray characters there
    // would mean a page repeated some rows or showed remains of the page before.
    EXPECT_EQ(TextOfPages(console.shots, 76).find_first_not_of(' ', text.size()),
              std::string::npos);
    // One key after the last page dismisses the message; the next is left.
    EXPECT_EQ(console.KeystrokesLeft(), 1u);
    ExpectRowsBlank(console, 11, 20);
    ExpectWholeScreenWindow(console.screen());
  }
}

// --- InputLine: layout -----------------------------------------------------

TEST(InputLine, NameOfComFilePromptGets57CellsAndEndsInColumn79) {
  // The caller asks for 80 cells, but the prompt has 17 characters, so the field starts in column
  // 21. With a blank in column 78 and the frame in 79, the columns 21 to 77 are left, which is 57
  // cells.
  SnapshotConsole console;
  console.Type("ab").Press(keys::kEnter);
  EXPECT_EQ(InputLine(console, Settings(), "Name of COM file:", 80, "GERMAN.COM"),
            Entered("abRMAN.COM"));

  // One wait for each key: before the a, before the b and before Enter. The third snapshot
  // therefore shows both letters typed over the default, with the cursor two cells further on.
  ASSERT_EQ(console.shots.size(), 3u);
  const testing::Snapshot& first = console.shots[0];
  EXPECT_EQ(first.Row(14), PadTo(kTL + Repeat(kH, 77) + kTR, 80));
  EXPECT_EQ(first.Row(15),
            PadTo(kV + " Name of COM file: " + PadTo("GERMAN.COM", 57) + " " + kV, 80));
  EXPECT_EQ(first.Row(16), PadTo(kBL + Repeat(kH, 77) + kBR, 80));
  EXPECT_EQ(first.Row(13), kBlankRow);
  // Cell 1 of the field stands at column P + 4 = 21.
  EXPECT_EQ(first.cursorCol, 21);
  EXPECT_EQ(first.cursorRow, 15);
  EXPECT_EQ(first.cursorShape, kStartShape);

  // Typed characters show as they are typed; the cursor follows.
  EXPECT_EQ(console.shots[2].Cells(15, 21, 23), "abR");
  EXPECT_EQ(console.shots[2].cursorCol, 23);

  ExpectRowsBlank(console, 14, 16);
  ExpectWholeScreenWindow(console.screen());
}

TEST(InputLine, ShortPromptKeepsTheRequestedWidth) {
  SnapshotConsole console;
  console.Press(keys::kEsc);
  // The result is not looked at. Esc merely ends the input after its first wait, and that one
  // snapshot is all the layout checks need.
  InputLine(console, Settings(), "Enter short description:", 30, "");
  // B = P + width + 5 = 24 + 30 + 5 = 59.
  EXPECT_EQ(console.shots[0].Row(14), PadTo(kTL + Repeat(kH, 57) + kTR, 80));
  EXPECT_EQ(console.shots[0].Row(15).substr(58, 1), kV);
}

TEST(InputLine, PromptTooLongForOneRowIsWrappedAndTheOneKeyQuestionStillWorks) {
  std::string name(110, 'd');
  name += "/GERMAN.COM";
  // The prompt has 158 characters, more than the 73 that fit beside a field. Wrapped at 74 it
  // fills two rows and leaves 10 characters on the row of the field.
  const std::string prompt = "File " + name + " already exists. Continue? (y/n)";
  ASSERT_GT(prompt.size(), 73u);
  SnapshotConsole console;
  console.Press('y');
  EXPECT_EQ(InputLine(console, Settings(), prompt, 1, "N"), Entered("y"));

  ASSERT_EQ(console.shots.size(), 1u);
  const testing::Snapshot& shot = console.shots[0];
  // Every prompt row lies in the band, inside a frame that ends by column 79.
  int top = 11;
  while (shot.Row(top).substr(0, 1) != kTL) ++top;
  int bottom = top + 1;
  while (shot.Row(bottom).substr(0, 1) != kBL) ++bottom;
  EXPECT_GE(top, 11);
  EXPECT_LE(bottom, 20);
  std::string shown;
  // Takes the 74 text columns, 3 to 76, of each row between the edges. Joining them gives the
  // prompt back without gaps only if every row but the last is full, so this also checks where the
  // text is broken.
  for (int row = top + 1; row < bottom; ++row) shown += shot.Row(row).substr(2, 74);
  EXPECT_NE(shown.find(prompt), std::string::npos) << shown;
  // The field's one cell holds the default and the cursor stands on it.
  EXPECT_EQ(shot.cursorRow, bottom - 1);
  EXPECT_EQ(shot.Cells(bottom - 1, shot.cursorCol, shot.cursorCol), "N");
  EXPECT_LE(shot.cursorCol, 78);
  ExpectRowsBlank(console, 11, 20);
}

// Up to 73 characters the prompt stands on the field's row; from 74 on it
// wraps, up to 74 characters a row above, so that the field's row keeps at
// least one character of it and a cell. The box then grows by one row up
// from the usual rows 14 to 16.
TEST(InputLine, APromptOf74CharactersIsTheFirstThatWraps) {
  // One prompt length and where its parts must stand. An empty head means that the prompt is not
  // wrapped, and the frame then keeps its usual top row 14.
  struct Case {
    std::size_t length;
    int top;           // the frame's top row
    std::string head;  // the row above the field's, inside the frame
    std::string rest;  // the prompt's part on the field's row
  };
  // Letters that repeat after 26 places, so a break one character too early or too late shows. For
  // 74 characters the row above ends with u, the 73rd letter, and the v is left for the field's
  // row.
  const auto text = [](std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('a' + i % 26);
    return t;
  };
  const Case cases[] = {
      {73, 14, "", text(73)},
      {74, 13, text(73), text(74).substr(73)},
      {75, 13, text(74), text(75).substr(74)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SnapshotConsole console;
    console.Press('y');
    EXPECT_EQ(InputLine(console, Settings(), text(c.length), 1, "N"), Entered("y"));
    const testing::Snapshot& shot = console.shots.at(0);
    EXPECT_EQ(shot.Row(c.top).substr(0, 1), kTL);
    // Together with the expected top row this shows that the box grows by a single row: directly
    // above the frame the screen is still empty.
    if (c.top > 11) {
      EXPECT_EQ(shot.Row(c.top - 1), std::string(80, ' '));
    }
    int fieldRow = c.top + 1;
    if (!c.head.empty()) {
      EXPECT_EQ(shot.Cells(fieldRow, 3, 2 + static_cast<int>(c.head.size())), c.head);
      ++fieldRow;
    }
    EXPECT_EQ(shot.Cells(fieldRow, 3, 2 + static_cast<int>(c.rest.size())), c.rest);
    EXPECT_EQ(shot.cursorRow, fieldRow);
    // With one character left over, it stands in column 3, a blank follows in column 4 and the
    // cell is in column 5, that is 4 + 1. With all 73 characters on the row the cell is in column
    // 77.
    EXPECT_EQ(shot.cursorCol, 4 + static_cast<int>(c.rest.size())) << "the one cell after a blank";
    EXPECT_EQ(shot.Cells(fieldRow, shot.cursorCol, shot.cursorCol), "N");
    EXPECT_EQ(shot.Row(fieldRow + 1).substr(0, 1), kBL);
  }
}

TEST(InputLine, PromptBeyondTheBandIsShownPageByPageBeforeTheField) {
  const std::string name = "/" + Repeat("directory/", 90) + "GERMAN.COM";
  const std::string prompt = "File " + name + " already exists. Continue? (y/n)";
  // Makes sure that the prompt, here 948 characters, really is too long for one box, so that a
  // shorter name put in later cannot turn this into a test of plain wrapping.
  ASSERT_GT(prompt.size(), 6u * 74 + 73);
  SnapshotConsole console;
  console.Press(' ');
  console.Press('y');
  EXPECT_EQ(InputLine(console, Settings(), prompt, 1, "N"), Entered("y"));

  ASSERT_GE(console.shots.size(), 2u);
  // The field's box is the last thing that waits, so its snapshot is the final one, and all those
  // before it are pages of the prompt.
  const testing::Snapshot& field = console.shots.back();
  for (std::size_t i = 0; i + 1 < console.shots.size(); ++i)
    EXPECT_EQ(console.shots[i].Cells(19, 58, 73), "Hit space bar...") << "page " << i;
  // The last page holds the end of the prompt and the one-cell field.
  EXPECT_EQ(field.Cells(field.cursorRow, field.cursorCol, field.cursorCol), "N");
  std::string shown;
  for (std::size_t i = 0; i + 1 < console.shots.size(); ++i) {
    // Seven rows of 74 characters make 518 a page, and row 19 is left out because the pause stands
    // there. After one page 430 characters remain: five full rows and 60 on the row of the field.
    for (int row = 12; row <= 18; ++row) shown += console.shots[i].Row(row).substr(2, 74);
  }
  int row = 11;
  while (field.Row(row).substr(0, 1) != kTL) ++row;
  // Starts one row below the top edge and stops on the first row without a side bar, so afterwards
  // row is that of the bottom edge, which must still lie in the band.
  for (++row; field.Row(row).substr(0, 1) == kV; ++row) {
    std::string line = field.Row(row).substr(2, 74);
    // The field's row also holds a blank, the default N and the right side of the frame. It is cut
    // just behind the prompt's ending, whose 6 characters are added to the place where it starts.
    if (row == field.cursorRow) line = line.substr(0, line.find(" (y/n)") + 6);
    shown += line;
  }
  EXPECT_EQ(shown, prompt);
  EXPECT_LE(row, 20);
  ExpectRowsBlank(console, 11, 20);
}

// --- InputLine: keys -------------------------------------------------------

struct InputCase {
  const char* name;
  // Held as an int for readable tables and narrowed to std::uint8_t at the call, so a value here
  // has to stay within 0 to 255.
  int width;
  const char* defaultValue;
  std::vector<Key> keys;  // the whole script: the input must end by its last key
  // Covers all three ways to end: a text entered, the input cancelled, or the break. Comparing
  // whole results also tells an empty text from a cancelled input.
  LineInput expected;
};

// Each case runs one script on a new console and compares the result. Trailing blanks are not part
// of a result but leading ones are, which is why a field of one blank gives an empty text.
TEST(InputLine, Keys) {
  const Key enter = K(keys::kEnter), esc = K(keys::kEsc), ctrlC = K(keys::kCtrlC),
            bs = K(keys::kBackspace);
  const Key left = X(keys::kLeft), right = X(keys::kRight), home = X(keys::kHome),
            end = X(keys::kEnd);
  const Key ins = X(keys::kIns), del = X(keys::kDel), ctrlEnd = X(keys::kCtrlEnd),
            ctrlHome = X(keys::kCtrlHome);
  const Key f3 = X(keys::kF3), brk = testing::BreakKey();
  // Many cases turn on one rule: the input ends by itself once the cursor reaches the last cell.
  // In 8 cells, seven letters do it; in 2 cells, y typed over NO gives yO. A field of one cell
  // starts on its last cell, so the first key it accepts ends it. Characters pushed there by
  // inserting do not count, since only the cursor matters.
  const std::vector<InputCase> cases = {
      {"default longer than the field is cut", 5, "abcdefgh", {enter}, Entered("abcde")},
      {"padding blanks do not come back", 10, "ab", {enter}, Entered("ab")},
      {"enter mid-text gives the whole text, leading blanks kept",
       20,
       "  hello world  ",
       {home, right, right, right, enter},
       Entered("  hello world")},
      {"typing overwrites", 10, "abcdef", T("XY") + std::vector<Key>{enter}, Entered("XYcdef")},
      {"esc after typing", 20, "keep", T("abc") + std::vector<Key>{esc}, kCancelled},
      {"ctrl-c after typing", 20, "keep", T("abc") + std::vector<Key>{ctrlC}, kCancelled},
      {"f3 after typing", 20, "keep", T("abc") + std::vector<Key>{f3}, kCancelled},
      {"width 8: seven characters end the input", 8, "", T("abcdefg"), Entered("abcdefg")},
      {"width 2: the last cell keeps the default", 2, "NO", T("y"), Entered("yO")},
      {"width 1, default N: enter", 1, "N", {enter}, Entered("N")},
      {"width 1, default N: y", 1, "N", {K('y')}, Entered("y")},
      {"width 1, default N: left", 1, "N", {left}, Entered("N")},
      {"width 1, default N: another extended key", 1, "N", {X(keys::kF1)}, Entered("N")},
      {"width 1, default N: del blanks the last cell", 1, "N", {del}, Entered("")},
      {"width 1, default N: ctrl-end", 1, "N", {ctrlEnd}, Entered("")},
      {"width 1, default N: ctrl-home", 1, "N", {ctrlHome}, Entered("")},
      {"width 1, default N: esc", 1, "N", {esc}, kCancelled},
      {"the break after typing", 20, "keep", T("abc") + std::vector<Key>{brk}, kBroken},
      {"width 1, default N: the break", 1, "N", {brk}, kBroken},
      {"width 1, default blank: enter gives empty", 1, " ", {enter}, Entered("")},
      {"0xFF is ignored", 5, "", {K('a'), K(0xFF), enter}, Entered("a")},
      {"0xFE is accepted", 5, "", {K('a'), K(0xFE), enter}, Entered("a\xFE")},
      {"control codes are ignored",
       5,
       "",
       {K(1), K(keys::kTab), K(26), K('a'), enter},
       Entered("a")},
      {"other extended keys are ignored",
       5,
       "ab",
       {X(keys::kF1), X(keys::kPgDn), K('z'), enter},
       Entered("zb")},
      {"backspace at cell 1 does nothing", 10, "abc", {bs, enter}, Entered("abc")},
      {"backspace pulls the rest left",
       10,
       "abcd",
       {home, right, right, bs, enter},
       Entered("acd")},
      {"backspace at the end of the text", 10, "abcd", {end, bs, enter}, Entered("abc")},
      {"left at cell 1 stays", 10, "ab", {left, K('X'), enter}, Entered("Xb")},
      {"del pulls the rest left, pos stays",
       10,
       "abcdef",
       {home, right, del, K('Z'), enter},
       Entered("aZdef")},
      {"insert shifts right", 6, "abcd", {ins, K('X'), enter}, Entered("Xabcd")},
      {"insert loses the last cell's character", 4, "abcd", {ins, K('X'), enter}, Entered("Xabc")},
      {"insert pushes a typed character onto the last cell",
       3,
       "",
       {ins, K('a'), left, K('b'), left, K('c'), enter},
       Entered("cba")},
      {"ins twice is overwrite again", 6, "abcd", {ins, ins, K('X'), enter}, Entered("Xbcd")},
      {"end lands after the last non-blank", 10, "ab", {end, K('c'), enter}, Entered("abc")},
      {"end on a blank field lands on cell 1", 10, "", {end, K('z'), enter}, Entered("z")},
      {"end onto the last cell ends the input", 5, "abcd", {end}, Entered("abcd")},
      {"right onto the last cell ends the input", 3, "ab", {right, right}, Entered("ab")},
      {"ctrl-end blanks from the cursor",
       10,
       "abcdef",
       {right, right, ctrlEnd, enter},
       Entered("ab")},
      {"ctrl-home removes up to and with the cursor cell",
       10,
       "abcdef",
       {right, right, ctrlHome, K('X'), enter},
       Entered("Xef")},
      {"home goes to cell 1", 10, "abc", {end, home, K('Z'), enter}, Entered("Zbc")},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotConsole console;
    testing::Script(console, c.keys);
    LineInput result;
    // A console whose script has run out throws when a dialog waits again. No exception here and
    // no key left below pin the end of the input to exactly the last key of the script.
    ASSERT_NO_THROW(result = InputLine(console, Settings(),
                                       "Name:", static_cast<std::uint8_t>(c.width), c.defaultValue))
        << "the input did not end by the script's last key";
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(console.KeystrokesLeft(), 0u) << "the input ended before the script's last key";
    // Checked for every way of ending, including Esc and the break, and for scripts that leave
    // insert mode on.
    EXPECT_EQ(console.screen().CursorShape(), kStartShape);
  }
}

// Home has to come before Ctrl-Home: after the X the cursor is on cell 2, and Ctrl-Home from there
// would remove the a as well. From cell 1 it removes just the X, and the default is back.
TEST(InputLine, EditedCellsAreShownAsTheyChange) {
  SnapshotConsole console;
  console.PressExtended(keys::kIns)
      .Press('X')
      .PressExtended(keys::kHome)
      .PressExtended(keys::kCtrlHome);
  console.Press(keys::kEnter);
  EXPECT_EQ(InputLine(console, Settings(), "Name:", 8, "abc"), Entered("abc"));
  // Field cell 1 is at column P + 4 = 9.
  ASSERT_EQ(console.shots.size(), 5u);
  // Snapshots are taken before a key is read, so number n shows the effect of the first n keys.
  // Number 2 is the field after Ins and X, number 4 after Home and Ctrl-Home too.
  EXPECT_EQ(console.shots[0].Cells(15, 9, 16), "abc     ");
  EXPECT_EQ(console.shots[2].Cells(15, 9, 16), "Xabc    ");
  EXPECT_EQ(console.shots[4].Cells(15, 9, 16), "abc     ");
  EXPECT_EQ(console.shots[4].cursorCol, 9);
}

TEST(InputLine, InsSwitchesToTheBlockCursorAndBackAndEachCallStartsInOverwrite) {
  SnapshotConsole console;
  // Three presses, an odd number, so the input ends while inserting. That makes both later checks
  // worth something: the shape must be put back, and the next call must not inherit the mode.
  console.PressExtended(keys::kIns)
      .PressExtended(keys::kIns)
      .PressExtended(keys::kIns)
      .Press(keys::kEnter);
  InputLine(console, Settings(), "Name:", 10, "");
  ASSERT_EQ(console.shots.size(), 4u);
  EXPECT_EQ(console.shots[0].cursorShape, kStartShape);
  EXPECT_EQ(console.shots[1].cursorShape, InsertCursorShape);
  EXPECT_EQ(console.shots[2].cursorShape, kStartShape);
  EXPECT_EQ(console.shots[3].cursorShape, InsertCursorShape);
  EXPECT_EQ(console.screen().CursorShape(), kStartShape);

  // Left in insert mode last time; the next call overwrites.
  console.shots.clear();
  console.Press('X').Press(keys::kEnter);
  EXPECT_EQ(InputLine(console, Settings(), "Name:", 10, "abc"), Entered("Xbc"));
  EXPECT_EQ(console.shots[0].cursorShape, kStartShape);
}

// --- Work box and pause ----------------------------------------------------

TEST(WorkBox, FrameOnRows11To20AndInnerWindow) {
  ScriptedConsole console;
  DrawWorkBox(console, Settings());
  // The frame stands in columns 2 to 79 with a blank column outside it on either side: 1 + 1 + 76
  // + 1 + 1 makes the 80 columns of the row.
  const std::string top = " " + kTL + Repeat(kH, 76) + kTR + " ";
  const std::string side = " " + kV + std::string(76, ' ') + kV + " ";
  const std::string bottom = " " + kBL + Repeat(kH, 76) + kBR + " ";
  EXPECT_EQ(console.Row(11), top);
  for (int row = 12; row <= 19; ++row) EXPECT_EQ(console.Row(row), side) << "row " << row;
  EXPECT_EQ(console.Row(20), bottom);
  const Screen& screen = console.screen();
  // The text window is narrower than the frame's inside, columns 4 to 76, so written text keeps
  // clear of the bars. It has 73 columns and 8 rows, and the listing tests below count on both
  // numbers.
  EXPECT_EQ(screen.WindowLeft(), 4);
  EXPECT_EQ(screen.WindowTop(), 12);
  EXPECT_EQ(screen.WindowRight(), 76);
  EXPECT_EQ(screen.WindowBottom(), 19);
  EXPECT_EQ(screen.CursorCol(), 4);
  EXPECT_EQ(screen.CursorRow(), 12);

  CloseWorkBox(console, Settings());
  ExpectRowsBlank(console, 11, 20);
  ExpectWholeScreenWindow(console.screen());
}

TEST(WorkBox, CloseLeavesTheRestOfTheScreen) {
  ScriptedConsole console;
  // Rows 10 and 21 are the direct neighbours of the box's rows 11 to 20, so clearing one row too
  // many at either end would show.
  console.screen().GotoXY(1, 10);
  console.screen().Write("row ten");
  console.screen().GotoXY(1, 21);
  console.screen().Write("row twenty-one");
  DrawWorkBox(console, Settings());
  CloseWorkBox(console, Settings());
  EXPECT_EQ(console.Row(10), PadTo("row ten", 80));
  EXPECT_EQ(console.Row(21), PadTo("row twenty-one", 80));
}

TEST(PauseForKey, ShowsItsTextOnRow19AndClearsThatRowAfterAnyKey) {
  SnapshotConsole console;
  DrawWorkBox(console, Settings());
  // Drawing the box leaves the cursor on the window's first cell, so this text lands in column 4
  // of row 12. It must still be there while the pause waits on row 19.
  console.screen().Write("listed");
  console.PressExtended(keys::kF1);
  PauseForKey(console, Settings());
  ASSERT_EQ(console.shots.size(), 1u);
  EXPECT_EQ(console.shots[0].Cells(19, 58, 73), "Hit space bar...");
  EXPECT_EQ(console.shots[0].Cells(12, 4, 9), "listed");
  EXPECT_FALSE(console.KeyWaiting()) << "the scan code is swallowed";
  // Index 3 with 73 characters covers columns 4 to 76, the width of the window. Only that part is
  // cleared; the bar in column 79 lies outside it and has to survive.
  EXPECT_EQ(console.Row(19).substr(3, 73), std::string(73, ' '));
  EXPECT_EQ(console.Row(19).substr(78, 1), kV) << "the frame stays";
  // These positions are relative to the window: its row 8 is screen row 19. Output after the pause
  // goes on there, and a line break from this last row scrolls the window up.
  EXPECT_EQ(console.screen().WhereX(), 1);
  EXPECT_EQ(console.screen().WhereY(), 8);
}

TEST(PauseForKey, AKeyAlreadyWaitingSatisfiesItAtOnce) {
  SnapshotConsole console;
  DrawWorkBox(console, Settings());
  console.TypeAhead("xy");
  PauseForKey(console, Settings());  // no scripted key: a wait would throw
  EXPECT_TRUE(console.shots.empty());
  // The pause needs one key, yet both waiting ones are gone, so the second cannot answer a later
  // dialog.
  EXPECT_FALSE(console.KeyWaiting());
}

// --- ListMatchingFiles -----------------------------------------------------

TEST(ListMatchingFiles, NoWildcardReturnsFalseAndDrawsNothing) {
  ScriptedConsole console;
  // The mark is put on row 12, where a work box would cover it. A listing that drew its box first
  // and looked for a wildcard afterwards would wipe it out.
  console.screen().GotoXY(5, 12);
  console.screen().Write("keep me");
  std::vector<std::string> before;
  for (int row = 1; row <= 25; ++row) before.push_back(console.Row(row));
  for (const char* name : {"GERMAN.COM", "GERMAN", "dir/NAME.COM"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ListMatchingFiles(console, Settings(), name), Listing::NoWildcard);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(console.Row(row), before[static_cast<std::size_t>(row - 1)]);
  }
}

TEST(ListMatchingFiles, NothingMatchedShowsTheLineWithThePatternInQuotes) {
  TempDir dir;
  const std::string pattern = dir / "*.COM";
  SnapshotConsole console;
  console.Press(' ');
  EXPECT_EQ(ListMatchingFiles(console, Settings(), pattern), Listing::Listed);
  ASSERT_EQ(console.shots.size(), 1u);
  const testing::Snapshot& shot = console.shots[0];
  const std::string line = "No files matching \"" + pattern + "\"";
  // The comparison below expects the line on a single row of the 73-column window. A longer path
  // of the temporary directory would wrap, so that is reported here as a broken precondition.
  ASSERT_LE(line.size(), 73u);
  EXPECT_EQ(shot.Cells(12, 4, 76), PadTo(line, 73));
  EXPECT_EQ(shot.Cells(13, 4, 76), std::string(73, ' '));
  EXPECT_EQ(shot.Cells(19, 58, 73), "Hit space bar...");
  ExpectRowsBlank(console, 11, 20);
  ExpectWholeScreenWindow(console.screen());
}

// A name with its dot at place p gets 10 - p blanks in front, so the dots stand under each other.
// A.B gets 8 blanks and LONGNAME.TXT one, and both fill 14 columns. A name without a dot counts as
// p = 0, so NODOT takes 16 columns and TWELVECHARSX 23.
TEST(ListMatchingFiles, NamesLineUpOnTheirDots) {
  TempDir dir;
  for (const char* name : {"A.B", "LONGNAME.TXT", "NODOT", "TWELVECHARSX", "X.COM"}) {
    testing::WriteFile(dir / name, {1});
  }
  std::filesystem::create_directory(dir / "SUBDIR.COM");  // directories are not listed
  SnapshotConsole console;
  console.Press(' ');
  EXPECT_EQ(ListMatchingFiles(console, Settings(), dir / "*"), Listing::Listed);
  ASSERT_EQ(console.shots.size(), 1u);
  const std::string expected = std::string(8, ' ') + "A.B" + "   " +         // p 2, n 3
                               std::string(1, ' ') + "LONGNAME.TXT" + " " +  // p 9, n 12
                               std::string(10, ' ') + "NODOT" + " " +        // p 0: 10 blanks
                               std::string(10, ' ') + "TWELVECHARSX" + " ";
  // Five names fill more than the 73 columns of a row: the fifth wraps.
  const std::string rows = console.shots[0].Cells(12, 4, 76) + console.shots[0].Cells(13, 4, 76);
  // The first four names take 14 + 14 + 16 + 23 = 67 columns. The 8 blanks before X.COM therefore
  // run over the end of the row: six on row 12, two on row 13. Reading both rows as one string
  // makes the break invisible to the comparison.
  EXPECT_EQ(rows.substr(0, expected.size()), expected);
  EXPECT_EQ(rows.substr(expected.size(), 14), std::string(8, ' ') + "X.COM" + " ");
}

// The directory part is found whatever its case, as a file name is.
TEST(ListMatchingFiles, DirectoryPartInAnotherCase) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  testing::WriteFile(dir / "sub/ALPHA.COM", {1});
  SnapshotConsole console;
  console.Press(' ');
  EXPECT_EQ(ListMatchingFiles(console, Settings(), dir / "SUB/*.COM"), Listing::Listed);
  ASSERT_EQ(console.shots.size(), 1u);
  // ALPHA.COM has its dot at place 6, so 4 blanks, 9 characters and one blank after it fill the 14
  // columns from 4 to 17.
  EXPECT_EQ(console.shots[0].Cells(12, 4, 17), "    ALPHA.COM ");
}

// Two digits keep the alphabetical order equal to the numeric one for numbers up to 99. Each name
// has 7 characters with the dot at place 4, so each takes 14 columns and five of them, 70 columns,
// fit one row.
std::string ListedName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%02d.COM", i);
  return name;
}

// Five names a row and seven rows a page make 35 names for each pause. With 35 files the pause
// after the seventh row is also the last; the 36th name starts a row of its own and needs another.
TEST(ListMatchingFiles, PausesAfterEverySevenRowsAndAfterAPartRow) {
  struct Case {
    const char* name;
    int files;
    int pauses;
  };
  const Case cases[] = {
      {"one name", 1, 1},
      {"one full row", 5, 1},
      {"34 files", 34, 1},
      {"35 files: seven full rows, one pause", 35, 1},
      {"36 files: a second pause", 36, 2},
      {"70 files", 70, 2},
      {"71 files", 71, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (int i = 0; i < c.files; ++i) testing::WriteFile(dir / ListedName(i), {1});
    SnapshotConsole console;
    // Exactly as many keys as expected pauses: one pause too many throws for want of a key, one
    // too few leaves a key unread.
    for (int i = 0; i < c.pauses; ++i) console.Press(' ');
    ASSERT_NO_THROW(
        EXPECT_EQ(ListMatchingFiles(console, Settings(), dir / "f*.com"), Listing::Listed))
        << "paused more often than expected";
    EXPECT_EQ(console.KeystrokesLeft(), 0u) << "paused less often than expected";
    for (const testing::Snapshot& shot : console.shots)
      EXPECT_EQ(shot.Cells(19, 58, 73), "Hit space bar...");
    ExpectRowsBlank(console, 11, 20);
  }
}

TEST(ListMatchingFiles, EachPageShowsSevenRowsNotSeenBefore) {
  TempDir dir;
  for (int i = 0; i < 36; ++i) testing::WriteFile(dir / ListedName(i), {1});
  SnapshotConsole console;
  console.Press(' ').Press(' ');
  ListMatchingFiles(console, Settings(), dir / "*.COM");
  ASSERT_EQ(console.shots.size(), 2u);
  const std::string cell = "      ";  // 10 - p blanks before a name with its dot at 4
  // Row 12 is the window's first row and row 18 its seventh, so the first page runs from F00 to
  // F34. The fifth name of a row starts at column 4 + 4 * 14 = 60.
  EXPECT_EQ(console.shots[0].Cells(12, 4, 17), cell + "F00.COM ");
  EXPECT_EQ(console.shots[0].Cells(18, 4, 17), cell + "F30.COM ");
  EXPECT_EQ(console.shots[0].Cells(18, 60, 73), cell + "F34.COM ");
  // The 36th name went onto row 8 and the line break scrolled it up to row 7.
  EXPECT_EQ(console.shots[1].Cells(18, 4, 17), cell + "F35.COM ");
  // The scrolling carries the last row of the first page up with it, so F30 is now one row higher,
  // directly above the new name.
  EXPECT_EQ(console.shots[1].Cells(17, 4, 17), cell + "F30.COM ");
  EXPECT_EQ(console.shots[1].Cells(19, 58, 73), "Hit space bar...");
}

// --- The break --------------------------------------------------------------

// The break ends a dialog at the wait it comes in, a page of a long text or
// prompt or a pause of the listing included: the dialog says so, shows no
// page more, and leaves its rows cleared and the whole screen the window.
TEST(Dialogs, TheBreakEndsADialogAtAnyOfItsWaits) {
  TempDir dir;
  // 40 files are more than the 35 of one page, so the listing would have a second page to show if
  // the break did not end it.
  for (int i = 0; i < 40; ++i) testing::WriteFile(dir / ListedName(i), {1});
  const std::string longName = "/" + Repeat("directory/", 90) + "GERMAN.COM";
  struct Case {
    const char* name;
    std::size_t waits;                         // before the break
    std::function<std::string(Console&)> run;  // the dialog, how it ended as text
  };
  // The dialogs report the break through different types. Turned into the same words, they can
  // stand in one table and be compared by one line.
  const auto end = [](DialogEnd e) {
    return std::string(e == DialogEnd::Broken ? "broken" : "not");
  };
  const std::vector<Case> cases = {
      {"a message, at its first page", 0,
       [&](Console& c) { return end(ShowMessage(c, Settings(), std::string(3000, 'm'))); }},
      {"a message, at a later page", 2,
       [&](Console& c) { return end(ShowMessage(c, Settings(), std::string(3000, 'm'))); }},
      {"a prompt, at a page before the field", 1,
       [&](Console& c) {
         return end(InputLine(c, Settings(), "File " + longName + " already exists.", 1, "N").end);
       }},
      {"the pause", 0,
       [&](Console& c) {
         // The pause needs the box around it and does not take it away, so the case closes it.
         // Otherwise the common check for blank rows would find the frame.
         DrawWorkBox(c, Settings());
         const DialogEnd e = PauseForKey(c, Settings());
         CloseWorkBox(c, Settings());
         return end(e);
       }},
      {"the listing, at its first pause", 0,
       [&](Console& c) {
         // The listing has its own result type, in which the break is a value beside the ones for
         // names listed and for a pattern without a wildcard.
         return std::string(ListMatchingFiles(c, Settings(), dir / "F*.COM") == Listing::Broken
                                ? "broken"
                                : "not");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotConsole console;
    // Each blank passes one wait, and the break then meets the next one. With 2 waits the long
    // message is broken off at the third of its six pages.
    for (std::size_t i = 0; i < c.waits; ++i) console.Press(' ');
    console.PressBreak();
    std::string result;
    ASSERT_NO_THROW(result = c.run(console));
    EXPECT_EQ(result, "broken");
    EXPECT_EQ(console.shots.size(), c.waits + 1) << "a wait for each key, and none after the break";
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    ExpectRowsBlank(console, 11, 20);
    ExpectWholeScreenWindow(console.screen());
    EXPECT_EQ(console.screen().CursorShape(), kStartShape);
  }
}

// --- The mouse while a dialog waits ----------------------------------------

// A mouse event is no key to a dialog. Each dialog, given a click and a turn
// of the wheel before every key it reads, looks the same at every wait, ends
// as it does without them, and leaves the same keys unread.
TEST(Dialogs, AMouseEventWhileADialogWaitsIsDropped) {
  // Each case runs twice, first with keys alone and then with mouse events put in between. The
  // first run supplies everything the second is compared with, so no screen contents are written
  // out here.
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<Key> keys;                     // more than it needs is fine
    std::function<std::string(Console&)> run;  // the dialog, its result as text
  };
  const std::vector<Case> cases = {
      {"the message box",
       {K(' '), K('z')},
       [](Console& c) {
         ShowMessage(c, Settings(), "File GERMAN.COM not found");
         return std::string();
       }},
      {"a message shown page by page", T("   "),
       [](Console& c) {
         // Twelve rows of text make a page of seven and a box of five, so two of the three blanks
         // are read and one is left over.
         ShowMessage(c, Settings(), std::string(76 * 12, 'm'));
         return std::string();
       }},
      {"the one-key question",
       {K('y')},
       [](Console& c) { return InputLine(c, Settings(), "Overwrite it? (Y/N)", 1, "N").text; }},
      {"the one-key question answered with an extended key",
       {X(keys::kLeft)},
       [](Console& c) { return InputLine(c, Settings(), "Overwrite it? (Y/N)", 1, "N").text; }},
      {"a name typed into the field",
       {X(keys::kEnd), K('D'), X(keys::kHome), K('X'), K(keys::kEnter)},
       [](Console& c) { return InputLine(c, Settings(), "Name of COM file:", 80, "ABC").text; }},
      {"the pause in the work box",
       {K(' '), K('z')},
       [](Console& c) {
         DrawWorkBox(c, Settings());
         // The box is left open on purpose for the comparison: both runs must end with the same
         // frame on the screen.
         PauseForKey(c, Settings());
         return std::string();
       }},
      {"the file listing's pause",
       {K(' ')},
       [&dir](Console& c) {
         // The directory is empty, so the listing shows its line about no matching files and waits
         // once, which is enough for this test.
         return std::string(
             ListMatchingFiles(c, Settings(), dir / "*.XYZ") == Listing::Listed ? "listed" : "");
       }},
      {"the invertibility report's pauses", T("          "),
       [](Console& c) {
         ConfiguratorState state;
         // The report has no parameter for the console settings, so they are set in the state it
         // is given.
         state.console = Settings();
         state.document.contents.table.fill(0);
         InvertibilityReport(state, c);
         return std::string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotConsole plain;
    testing::Script(plain, c.keys);
    std::string expected;
    ASSERT_NO_THROW(expected = c.run(plain));
    // The number of keys the dialog really took. A case may list more than it needs, and the
    // surplus must stay unread in both runs.
    const std::size_t read = c.keys.size() - plain.KeystrokesLeft();
    // A case that read nothing would have no wait at which a mouse event could arrive, and so
    // would check nothing.
    ASSERT_GT(read, 0u);

    SnapshotConsole mouse;
    std::vector<Key> keys;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      // Mouse events go only before keys that will be read. Placed before the surplus keys, they
      // would stay in the queue and make the two counts of unread keys differ.
      if (i < read) {
        keys.push_back(Click(20, 12));
        keys.push_back(M(MouseKind::WheelDown, 20, 12));
      }
      keys.push_back(c.keys[i]);
    }
    testing::Script(mouse, keys);
    std::string result;
    EXPECT_NO_THROW(result = c.run(mouse));
    EXPECT_EQ(result, expected);
    EXPECT_EQ(mouse.KeystrokesLeft(), plain.KeystrokesLeft());
    EXPECT_EQ(mouse.Beeps(), 0);
    // Click, wheel and key are three waits where there was one. If that does not hold, the index i
    // / 3 below could run past the plain snapshots, so the case is reported and skipped while the
    // remaining cases still run.
    if (mouse.shots.size() != 3 * plain.shots.size()) {
      ADD_FAILURE() << "each mouse event is one more wait: " << mouse.shots.size() << " waits";
      continue;
    }
    for (std::size_t i = 0; i < mouse.shots.size(); ++i) {
      SCOPED_TRACE("wait " + std::to_string(i));
      // Waits 0, 1 and 2 belong to plain wait 0, waits 3, 4 and 5 to plain wait 1, and so on. The
      // screen must not change until the key itself arrives.
      EXPECT_EQ(mouse.shots[i].rows, plain.shots[i / 3].rows);
      EXPECT_EQ(mouse.shots[i].cursorCol, plain.shots[i / 3].cursorCol);
      EXPECT_EQ(mouse.shots[i].cursorRow, plain.shots[i / 3].cursorRow);
    }
    // The snapshots show the waits alone, so the screen left behind after the last key is compared
    // separately.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(mouse.Row(row), plain.Row(row));
  }
}

}  // namespace
}  // namespace vorn
