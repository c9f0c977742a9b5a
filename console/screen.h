// SPDX-License-Identifier: MIT
// The text console of a DOS program as a model of cells: one code per cell
// (code page 437, or the display code page chosen), a current output window
// to which addressing, clearing, wrapping and scrolling are relative, a cursor
// and a cursor shape.
// It does no I/O; a backend shows it (terminal.cpp) or a test reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The text cursor as a terminal can show it: the usual underline (whatever
// the terminal's own cursor is; what the start is recorded as), none, or the
// block that marks insert mode.
enum class CursorShape : std::uint8_t { Normal, Hidden, Block };

class Screen {
 public:
  Screen(int cols = 80, int rows = 25);

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  // The current window in screen coordinates, 1-based and inclusive. Making a
  // window current puts the cursor at its top-left; a rectangle that does not
  // fit the screen is ignored.
  void SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  void ClearWindow();      // blanks the window; cursor to its top-left
  void ClearToEndOfRow();  // blanks from the cursor to the window's right edge

  // Window-relative cursor addressing; an address outside the window leaves
  // the cursor where it was.
  void GotoXY(int col, int row);
  int WhereX() const { return cursorCol_ - left_ + 1; }
  int WhereY() const { return cursorRow_ - top_ + 1; }
  int CursorCol() const { return cursorCol_; }  // screen coordinates
  int CursorRow() const { return cursorRow_; }

  // Ordinary text output, as a DOS console does it: 7 rings the bell, 8 moves
  // back one column (not past the window's left edge), 10 goes down a row,
  // 13 back to the window's left edge; every other code is put in the cell and
  // the cursor advances, wrapping at the window's right edge; going down from
  // the window's bottom row scrolls the window up by one row.
  void Write(std::uint8_t code);
  void Write(std::string_view text);
  // text preceded by blanks to at least width columns.
  void WriteField(std::string_view text, int width);
  void WriteNumber(long value, int width = 0);
  void NewLine();  // 13 then 10
  // Text as glyphs: every code, a control code too, is put in the cell and
  // the cursor advances, wrapping and scrolling as Write does.
  void WriteGlyphs(std::string_view text);

  // Puts code into the cell under the cursor as its glyph, whatever the code,
  // without moving the cursor.
  void PutGlyph(std::uint8_t code);
  // GotoXY(col, row) and PutGlyph(code), the cursor left on that cell; a cell
  // outside the window is left alone, and so is the cursor. Frames and field
  // cells are drawn so: nothing wraps, scrolls or acts as a control code.
  void PutGlyphAt(int col, int row, std::uint8_t code);
  // As PutGlyphAt, for a line of the program's own frames: the cell shows its
  // code page 437 glyph whatever the display code page, so that the frames
  // look the same in every one (in some pages the codes of the mixed single
  // and double corners are letters). Any other write to the cell ends that.
  void PutFrameGlyphAt(int col, int row, std::uint8_t code);
  // As PutGlyphAt, for a code of the source code page (the From row of a
  // table between two pages): the cell shows that page's glyph. Any other
  // write to the cell ends that.
  void PutSourceGlyphAt(int col, int row, std::uint8_t code);
  // The cell at col, row of the current window stands out (reverse video)
  // until it is written again.
  void MarkCellAt(int col, int row);

  void SetCursorShape(vorn::CursorShape shape) { cursorShape_ = shape; }
  vorn::CursorShape CursorShape() const { return cursorShape_; }

  // Cells in screen coordinates, 1-based.
  std::uint8_t Cell(int col, int row) const;
  std::string RowText(int row) const;       // the row's codes, all Cols() of them
  bool FrameCell(int col, int row) const;   // written by PutFrameGlyphAt
  bool SourceCell(int col, int row) const;  // written by PutSourceGlyphAt
  bool MarkedCell(int col, int row) const;  // marked by MarkCellAt

  // Bells written since the last call.
  int TakeBells();

 private:
  bool InWindow(int col, int row) const;  // window-relative
  void Advance();
  void LineFeed();
  void ScrollWindowUp();
  std::size_t Index(int col, int row) const {
    return static_cast<std::size_t>((row - 1) * cols_ + (col - 1));
  }
  // How a cell is shown beyond its code.
  enum : std::uint8_t { kPlainLook = 0, kFrameLook = 1, kSourceLook = 2, kMarkedLook = 4 };
  void Set(int col, int row, std::uint8_t code, std::uint8_t look = kPlainLook) {
    cells_[Index(col, row)] = code;
    looks_[Index(col, row)] = look;
  }
  bool HasLook(int col, int row, std::uint8_t look) const;

  int cols_;
  int rows_;
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t> looks_;  // of each cell: k...Look bits
  int left_ = 1, top_ = 1, right_, bottom_;
  int cursorCol_ = 1, cursorRow_ = 1;
  vorn::CursorShape cursorShape_ = vorn::CursorShape::Normal;
  int bells_ = 0;
};

}  // namespace vorn
