// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// The row's cells from col, count of them, as text.
std::string Cells(const Screen& s, int row, int col, int count) {
  // Columns count from 1 and string positions from 0, hence the minus one. substr cuts a count
  // that runs past the row's end but throws when the start lies beyond it, so a row outside the
  // screen, whose text is empty, works only with col 1.
  return s.RowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
}

// Joins the rows without separators into one string, so two snapshots can be compared in a single
// check. It holds character codes only: the cursor, the window and the looks of cells need checks
// of their own.
std::string AllRows(const Screen& s) {
  std::string rows;
  for (int row = 1; row <= s.Rows(); ++row) rows += s.RowText(row);
  return rows;
}

TEST(ScreenTest, StartsBlankWithWholeScreenWindow) {
  Screen s(80, 25);
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  EXPECT_EQ(s.RowText(25), std::string(80, ' '));
  EXPECT_EQ(s.WindowRight(), 80);
  EXPECT_EQ(s.WindowBottom(), 25);
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorShape(), CursorShape::Normal);
}

// Each case starts from a window and cursor that differ from a new screen's, so a refused call
// shows as both left unchanged. A call that is taken puts the cursor at the new window's top-left
// cell. Equal edges still make a window of one cell; a right or bottom edge one less than its
// opposite is refused.
TEST(ScreenTest, SetWindowMovesCursorOrIsIgnored) {
  struct Case {
    const char* name;
    int left, top, right, bottom;
    bool taken;
  };
  constexpr Case kCases[] = {
      {"inner", 4, 12, 76, 19, true},
      {"whole", 1, 1, 80, 25, true},
      {"one cell", 80, 25, 80, 25, true},
      {"right past edge", 1, 1, 81, 25, false},
      {"bottom past edge", 1, 1, 80, 26, false},
      {"left zero", 0, 1, 10, 10, false},
      {"top zero", 1, 0, 10, 10, false},
      {"reversed columns", 10, 1, 9, 5, false},
      {"reversed rows", 1, 10, 9, 9, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen s(80, 25);
    s.SetWindow(2, 3, 40, 20);
    // Window-relative (5, 6) is screen (6, 8) here, which is none of the corners a taken call
    // would move to.
    s.GotoXY(5, 6);
    s.SetWindow(c.left, c.top, c.right, c.bottom);
    if (c.taken) {
      EXPECT_EQ(s.WindowLeft(), c.left);
      EXPECT_EQ(s.WindowTop(), c.top);
      EXPECT_EQ(s.WindowRight(), c.right);
      EXPECT_EQ(s.WindowBottom(), c.bottom);
      EXPECT_EQ(s.CursorCol(), c.left);
      EXPECT_EQ(s.CursorRow(), c.top);
    } else {
      EXPECT_EQ(s.WindowLeft(), 2);
      EXPECT_EQ(s.WindowBottom(), 20);
      EXPECT_EQ(s.WhereX(), 5);
      EXPECT_EQ(s.WhereY(), 6);
    }
  }
}

TEST(ScreenTest, GotoXYIsWindowRelativeAndIgnoresOutsideAddresses) {
  struct Case {
    const char* name;
    int col, row;
    int screenCol, screenRow;  // where the cursor ends, screen coordinates
  };
  // Window (4, 12)-(76, 19): 73 columns, 8 rows; the cursor starts at (10, 13).
  constexpr Case kCases[] = {
      {"top-left", 1, 1, 4, 12},
      {"bottom-right", 73, 8, 76, 19},
      {"column past right", 74, 1, 10, 13},
      {"row past bottom", 1, 9, 10, 13},
      {"column zero", 0, 1, 10, 13},
      {"row zero", 1, 0, 10, 13},
      {"negative", -3, -3, 10, 13},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen s(80, 25);
    s.SetWindow(4, 12, 76, 19);
    // Screen position (4 + 7 - 1, 12 + 2 - 1) = (10, 13), where the cursor must still be after an
    // address outside the window.
    s.GotoXY(7, 2);
    s.GotoXY(c.col, c.row);
    EXPECT_EQ(s.CursorCol(), c.screenCol);
    EXPECT_EQ(s.CursorRow(), c.screenRow);
    // The window's left edge is 4, so the relative column is the screen column less 3: 10 gives 7.
    EXPECT_EQ(s.WhereX(), c.screenCol - 3);
  }
}

TEST(ScreenTest, WriteWrapsAtWindowEdgeAndScrollsOnlyTheWindow) {
  Screen s(80, 25);
  // The texts stand on rows 1 and 5, directly above and below the window set next, so a scroll
  // reaching one row too far would move or blank them.
  s.Write("outside above");
  s.GotoXY(1, 5);
  s.Write("outside below");
  s.SetWindow(3, 2, 6, 4);  // 4 columns, 3 rows
  s.Write("abcdefghijkl");  // fills the window exactly; the last cell scrolls
  // After "abcd" "efgh" "ijkl" the cursor wrapped from the bottom row: one scroll.
  EXPECT_EQ(Cells(s, 2, 3, 4), "efgh");
  EXPECT_EQ(Cells(s, 3, 3, 4), "ijkl");
  EXPECT_EQ(Cells(s, 4, 3, 4), "    ");
  // The wrap happens as soon as the last column is filled, not when the next character comes: the
  // cursor is already at the left edge of the blank bottom row.
  EXPECT_EQ(s.CursorCol(), 3);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(Cells(s, 1, 1, 13), "outside above");
  EXPECT_EQ(Cells(s, 5, 1, 13), "outside below");
  // Columns beside the window on the window's rows are left alone.
  EXPECT_EQ(s.Cell(2, 2), ' ');
  // Columns 2 and 7 are the direct neighbours of the window's columns 3 to 6.
  EXPECT_EQ(s.Cell(7, 2), ' ');
}

TEST(ScreenTest, ScrollLeavesColumnsBesideTheWindow) {
  Screen s(20, 5);
  // Fills each row with its own digit, so a cell moved by the scroll tells which row it came from.
  // Writing all 20 characters would wrap, and on row 5 scroll the whole screen; so 19 are written
  // and the last is put without moving the cursor.
  for (int row = 1; row <= 5; ++row) {
    s.GotoXY(1, row);
    s.Write(std::string(19, static_cast<char>('0' + row)));
    s.PutGlyph(static_cast<std::uint8_t>('0' + row));  // the last cell, no wrap
  }
  s.SetWindow(5, 2, 10, 4);
  // Window row 3 is screen row 4, the bottom one, so the line feed scrolls once: columns 5 to 10
  // take the digits from the row below, and row 4 is left blank there.
  s.GotoXY(1, 3);
  s.Write("\r\n");
  EXPECT_EQ(s.RowText(1), std::string(20, '1'));
  EXPECT_EQ(s.RowText(2), "22223333332222222222");
  EXPECT_EQ(s.RowText(3), "33334444443333333333");
  EXPECT_EQ(s.RowText(4), "4444      4444444444");
  EXPECT_EQ(s.RowText(5), std::string(20, '5'));
}

TEST(ScreenTest, ControlCodes) {
  struct Case {
    const char* name;
    const char* text;
    const char* row1;  // first 6 cells of the window's first row
    const char* row2;
    int col, row;  // cursor, window-relative
    int bells;
  };
  // Window (3, 2)-(8, 4): 6 columns.
  const Case kCases[] = {
      {"bell is counted, not put", "a\ab", "ab    ", "      ", 3, 1, 1},
      {"backspace moves back", "abc\bX", "abX   ", "      ", 4, 1, 0},
      {"backspace stops at left edge", "\b\bX", "X     ", "      ", 2, 1, 0},
      {"line feed keeps column", "ab\ncd", "ab    ", "  cd  ", 5, 2, 0},
      {"carriage return to left edge", "abc\rX", "Xbc   ", "      ", 2, 1, 0},
      {"new line", "ab\r\ncd", "ab    ", "cd    ", 3, 2, 0},
      {"other low codes are put", "\x01\x1b\x7f", "\x01\x1b\x7f   ", "      ", 4, 1, 0},
      {"two bells", "\a\a", "      ", "      ", 1, 1, 2},
  };
  // The window does not start at the screen's corner, so its rows 1 and 2 are read from screen
  // rows 2 and 3, starting at column 3. In "abc\bX" the cursor goes from 4 back to 3, X replaces
  // c, and the cursor ends at 4 again.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen s(80, 25);
    s.SetWindow(3, 2, 8, 4);
    s.Write(c.text);
    EXPECT_EQ(Cells(s, 2, 3, 6), c.row1);
    EXPECT_EQ(Cells(s, 3, 3, 6), c.row2);
    EXPECT_EQ(s.WhereX(), c.col);
    EXPECT_EQ(s.WhereY(), c.row);
    EXPECT_EQ(s.TakeBells(), c.bells);
    // Taking the bells also resets the count, so a second call gives 0.
    EXPECT_EQ(s.TakeBells(), 0);
  }
}

TEST(ScreenTest, BackspaceAtLeftEdgeDoesNotGoUpARow) {
  Screen s(80, 25);
  s.SetWindow(3, 2, 8, 4);
  // Starts on the second row, where there is a row above within the window to go up to; on the
  // first row this mistake could not show.
  s.GotoXY(1, 2);
  s.Write('\b');
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(ScreenTest, LineFeedAtBottomScrolls) {
  Screen s(80, 25);
  s.SetWindow(1, 11, 80, 13);
  // Three line feeds in a window of three rows: the first two move down, the third scrolls "one"
  // away. The carriage returns are needed because a line feed keeps the column.
  s.Write("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(Cells(s, 11, 1, 5), "two  ");
  EXPECT_EQ(Cells(s, 12, 1, 5), "three");
  EXPECT_EQ(Cells(s, 13, 1, 5), "four ");
  EXPECT_EQ(s.WhereY(), 3);
}

TEST(ScreenTest, ClearWindowAndClearToEndOfRow) {
  Screen s(20, 5);
  for (int row = 1; row <= 5; ++row) {
    s.GotoXY(1, row);
    // Stops at 19 characters to avoid the wrap, which is why the expected rows end in a blank at
    // column 20.
    s.Write(std::string(19, 'x'));
  }
  s.SetWindow(3, 2, 8, 4);
  // This is screen (5, 4), so the clear covers columns 5 to 8 and must stop at the window's right
  // edge, not the screen's.
  s.GotoXY(3, 3);
  s.ClearToEndOfRow();
  EXPECT_EQ(s.RowText(3), "xxxxxxxxxxxxxxxxxxx ");
  EXPECT_EQ(s.RowText(4), "xxxx    xxxxxxxxxxx ");
  EXPECT_EQ(s.WhereX(), 3);  // the cursor stays
  // Moves the cursor away from the top-left cell, so that its return there can be put down to
  // ClearWindow.
  s.GotoXY(4, 2);
  s.ClearWindow();
  EXPECT_EQ(s.RowText(1), "xxxxxxxxxxxxxxxxxxx ");
  EXPECT_EQ(s.RowText(2), "xx      xxxxxxxxxxx ");
  EXPECT_EQ(s.RowText(4), "xx      xxxxxxxxxxx ");
  EXPECT_EQ(s.RowText(5), "xxxxxxxxxxxxxxxxxxx ");
  EXPECT_EQ(s.CursorCol(), 3);
  EXPECT_EQ(s.CursorRow(), 2);
}

// The width is a minimum: shorter text gets blanks in front, longer text is written whole, as 1234
// in a field of 3.
TEST(ScreenTest, FieldsArePrecededByBlanks) {
  struct Case {
    const char* name;
    long value;
    int width;
    const char* text;
  };
  constexpr Case kCases[] = {
      {"narrower", 7, 3, "  7"}, {"exact", 255, 3, "255"},    {"wider than field", 1234, 3, "1234"},
      {"no width", 42, 0, "42"}, {"negative", -5, 4, "  -5"}, {"zero", 0, 2, " 0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen s(80, 25);
    s.WriteNumber(c.value, c.width);
    std::string expected = c.text;
    // Reads one cell beyond the text and expects it blank, so an extra character written after the
    // field would be caught.
    EXPECT_EQ(Cells(s, 1, 1, static_cast<int>(expected.size()) + 1), expected + " ");
    EXPECT_EQ(s.WhereX(), static_cast<int>(expected.size()) + 1);
  }
  Screen s(80, 25);
  // The first field takes columns 1 to 5 and the second starts at column 6 and overruns its width
  // of 2, giving nine cells in all.
  s.WriteField("ab", 5);
  s.WriteField("long", 2);
  EXPECT_EQ(Cells(s, 1, 1, 9), "   ablong");
}

TEST(ScreenTest, PutGlyphStoresAnyCodeWithoutMovingTheCursor) {
  Screen s(80, 25);
  s.SetWindow(10, 5, 30, 8);
  // Covers the codes that Write acts on, such as 7, 8, 10 and 13, and those above 127, which must
  // read back as unsigned values to equal the loop's int.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    s.GotoXY(3, 2);
    s.PutGlyph(static_cast<std::uint8_t>(code));
    EXPECT_EQ(s.Cell(12, 6), code);
    EXPECT_EQ(s.CursorCol(), 12);
    EXPECT_EQ(s.CursorRow(), 6);
  }
  EXPECT_EQ(s.TakeBells(), 0);  // 7 as a glyph does not ring
}

// Window-relative like GotoXY; a cell outside the window changes nothing, not
// even the cursor (GotoXY alone would leave the glyph at the old cursor).
TEST(ScreenTest, PutGlyphAtPutsInsideTheWindowOnly) {
  struct Case {
    const char* name;
    int col, row;
    bool inside;
  };
  constexpr Case kCases[] = {
      {"top-left", 1, 1, true}, {"bottom-right", 21, 4, true},     {"column 0", 0, 2, false},
      {"row 0", 2, 0, false},   {"one column past", 22, 1, false}, {"one row past", 1, 5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen s(80, 25);
    s.SetWindow(10, 5, 30, 8);
    s.GotoXY(5, 2);
    // The window is 21 columns by 4 rows. The outside cases at column 22 and row 5 are still on
    // the screen, so only the window's limits can refuse them, and a stray glyph would show in
    // this snapshot.
    const std::string before = AllRows(s);
    s.PutGlyphAt(c.col, c.row, 0x07);
    if (c.inside) {
      // The window starts at (10, 5), so the offsets are 9 and 4: window cell (21, 4) is screen
      // cell (30, 8).
      EXPECT_EQ(s.Cell(9 + c.col, 4 + c.row), 0x07);
      EXPECT_EQ(s.WhereX(), c.col);
      EXPECT_EQ(s.WhereY(), c.row);
    } else {
      EXPECT_EQ(AllRows(s), before);
      EXPECT_EQ(s.WhereX(), 5);
      EXPECT_EQ(s.WhereY(), 2);
    }
    EXPECT_EQ(s.TakeBells(), 0);
  }
}

// A frame cell keeps its mark while it holds the frame's glyph, scrolling
// included; any other write or a clear ends it.
// A cell's look beyond its code (a frame's glyph, the source code page's
// glyph, marked to stand out) lasts until the cell is written again, and
// moves with it when the window scrolls.
TEST(ScreenTest, LooksOfACellLastUntilItIsWrittenOver) {
  // Pairs the way to give a cell a look with the query for it. The two use different coordinates:
  // put takes window-relative ones, has takes screen ones, so (3, 2) is asked for as (12, 6).
  struct Look {
    const char* name;
    void (*put)(Screen&, int col, int row);  // window-relative
    bool (Screen::*has)(int col, int row) const;
  };
  const Look kLooks[] = {
      {"frame", [](Screen& s, int col, int row) { s.PutFrameGlyphAt(col, row, 0xC4); },
       &Screen::FrameCell},
      {"source page", [](Screen& s, int col, int row) { s.PutSourceGlyphAt(col, row, 0xC4); },
       &Screen::SourceCell},
      {"marked",
       [](Screen& s, int col, int row) {
         s.PutGlyphAt(col, row, 0xC4);
         // The mark must come after the glyph, because writing a cell ends its mark.
         s.MarkCellAt(col, row);
       },
       &Screen::MarkedCell},
  };
  struct Case {
    const char* name;
    void (*after)(Screen&);  // acts on the cell at (12, 6), window (10, 5)-(30, 8)
    int col, row;            // where the glyph was put or scrolled to
    std::uint8_t code;       // what that cell then holds
    bool kept;
  };
  // The overwriting cases put the same code 0xC4 again, so the code alone cannot tell them from
  // "as put"; only the look being gone does.
  const Case kCases[] = {
      {"as put", [](Screen&) {}, 12, 6, 0xC4, true},
      {"PutGlyphAt over it", [](Screen& s) { s.PutGlyphAt(3, 2, 0xC4); }, 12, 6, 0xC4, false},
      {"Write over it",
       [](Screen& s) {
         s.GotoXY(3, 2);
         s.Write(0xC4);
       },
       12, 6, 0xC4, false},
      {"ClearToEndOfRow",
       [](Screen& s) {
         s.GotoXY(1, 2);
         s.ClearToEndOfRow();
       },
       12, 6, 0x20, false},
      {"ClearWindow", [](Screen& s) { s.ClearWindow(); }, 12, 6, 0x20, false},
      {"scrolled up a row",
       [](Screen& s) {
         // Window row 4 is the bottom row, so the new line scrolls and the cell moves from screen
         // row 6 to row 5.
         s.GotoXY(1, 4);
         s.NewLine();
       },
       12, 5, 0xC4, true},
  };
  for (const Look& look : kLooks) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(look.name) + ", " + c.name);
      Screen s(80, 25);
      s.SetWindow(10, 5, 30, 8);
      look.put(s, 3, 2);
      EXPECT_EQ(s.WhereX(), 3);
      c.after(s);
      EXPECT_EQ((s.*look.has)(c.col, c.row), c.kept);
      EXPECT_EQ(s.Cell(c.col, c.row), c.code);
      // Counts all three looks over the whole screen. A total of 1 shows that a scroll left no
      // copy behind at the old place and that giving one look did not set another.
      int looks = 0;
      for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
          looks += s.FrameCell(col, row) ? 1 : 0;
          looks += s.SourceCell(col, row) ? 1 : 0;
          looks += s.MarkedCell(col, row) ? 1 : 0;
        }
      }
      EXPECT_EQ(looks, c.kept ? 1 : 0);
    }
    Screen s(80, 25);
    s.SetWindow(10, 5, 30, 8);
    // Column 22 is one past the window's right edge, which would be screen cell (31, 5).
    look.put(s, 22, 1);  // outside the window
    EXPECT_FALSE((s.*look.has)(31, 5));
    EXPECT_EQ(s.Cell(31, 5), ' ');
    EXPECT_FALSE((s.*look.has)(0, 0));
  }
}

TEST(ScreenTest, CellOutsideTheScreenReadsBlank) {
  Screen s(80, 25);
  EXPECT_EQ(s.Cell(0, 1), ' ');
  EXPECT_EQ(s.Cell(81, 1), ' ');
  EXPECT_EQ(s.Cell(1, 26), ' ');
  // A row outside the screen gives an empty string, not a row of blanks, unlike a single cell
  // outside it.
  EXPECT_EQ(s.RowText(0), "");
  EXPECT_EQ(s.RowText(26), "");
}

TEST(ScreenTest, LargerScreenKeepsItsSize) {
  Screen s(132, 43);
  s.SetWindow(1, 1, 132, 43);
  s.GotoXY(132, 43);
  s.Write('Z');  // the last cell: wraps and scrolls the whole screen
  // The scroll took the glyph from row 43 to row 42, still in column 132.
  EXPECT_EQ(s.Cell(132, 42), 'Z');
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_EQ(s.CursorRow(), 43);
  EXPECT_EQ(s.RowText(43).size(), 132u);
}

}  // namespace
}  // namespace vorn
