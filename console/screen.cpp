// SPDX-License-Identifier: MIT
// The cell model of the text console. Everything here is arithmetic on the
// cell array and the cursor; nothing is shown. Addresses inside a window are
// relative to it, the cells' own accessors use screen coordinates.
#include "console/screen.h"

#include <algorithm>
#include <string>

namespace vorn {

namespace {

// Unlike the four control codes below, which Write acts on, this is an ordinary glyph: clearing
// and padding store it, and cells off the screen read as it.
constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspaceCode = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

}  // namespace

// Sizes below 1 become 1, so there is at least one cell for the cursor to stand on. looks_ takes
// its size from cells_, which must therefore be declared first.
Screen::Screen(int cols, int rows)
    : cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), kBlank),
      looks_(cells_.size(), kPlainLook),
      right_(cols_),
      bottom_(rows_) {}

void Screen::SetWindow(int left, int top, int right, int bottom) {
  // Only windows that lie wholly on the screen get through. Set does no range check, so writing at
  // the cursor relies on this.
  if (left < 1 || top < 1 || right > cols_ || bottom > rows_ || left > right || top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorCol_ = left_;
  cursorRow_ = top_;
}

void Screen::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) {
    // Set's default look also drops the frame, source and mark bits.
    for (int col = left_; col <= right_; ++col) Set(col, row, kBlank);
  }
  cursorCol_ = left_;
  cursorRow_ = top_;
}

void Screen::ClearToEndOfRow() {
  for (int col = cursorCol_; col <= right_; ++col) Set(col, cursorRow_, kBlank);
}

bool Screen::InWindow(int col, int row) const {
  // A window over screen columns 11 to 20 accepts columns 1 to 10.
  return col >= 1 && row >= 1 && col <= right_ - left_ + 1 && row <= bottom_ - top_ + 1;
}

void Screen::GotoXY(int col, int row) {
  if (!InWindow(col, row)) return;
  // With left_ at 11, column 3 becomes screen column 13.
  cursorCol_ = left_ + col - 1;
  cursorRow_ = top_ + row - 1;
}

void Screen::Write(std::uint8_t code) {
  switch (code) {
    case kBell:
      ++bells_;
      return;
    case kBackspaceCode:
      if (cursorCol_ > left_) --cursorCol_;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      cursorCol_ = left_;
      return;
    default:
      // Filling the window's bottom-right cell scrolls at once, so its top row is lost; PutGlyphAt
      // can fill that cell without scrolling.
      Set(cursorCol_, cursorRow_, code);
      Advance();
      return;
  }
}

void Screen::Write(std::string_view text) {
  // The cast keeps codes above 127 in range where char is signed.
  for (char c : text) Write(static_cast<std::uint8_t>(c));
}

void Screen::WriteGlyphs(std::string_view text) {
  for (char c : text) {
    Set(cursorCol_, cursorRow_, static_cast<std::uint8_t>(c));
    Advance();
  }
}

void Screen::WriteField(std::string_view text, int width) {
  // "ab" in width 5 gets three blanks; text longer than width gets none and is written whole.
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) Write(kBlank);
  Write(text);
}

void Screen::WriteNumber(long value, int width) { WriteField(std::to_string(value), width); }

void Screen::NewLine() {
  Write(kCarriageReturn);
  Write(kLineFeed);
}

void Screen::PutGlyph(std::uint8_t code) { Set(cursorCol_, cursorRow_, code); }

void Screen::PutGlyphAt(int col, int row, std::uint8_t code) {
  // GotoXY ignores a bad address, so without this check the glyph would land on the cell already
  // under the cursor.
  if (!InWindow(col, row)) return;
  GotoXY(col, row);
  PutGlyph(code);
}

void Screen::PutFrameGlyphAt(int col, int row, std::uint8_t code) {
  if (!InWindow(col, row)) return;
  GotoXY(col, row);
  Set(cursorCol_, cursorRow_, code, kFrameLook);
}

void Screen::PutSourceGlyphAt(int col, int row, std::uint8_t code) {
  if (!InWindow(col, row)) return;
  GotoXY(col, row);
  Set(cursorCol_, cursorRow_, code, kSourceLook);
}

void Screen::MarkCellAt(int col, int row) {
  if (!InWindow(col, row)) return;
  // The bit is added to the look, so a marked frame cell stays a frame cell; the cursor does not
  // move.
  looks_[Index(left_ + col - 1, top_ + row - 1)] |= kMarkedLook;
}

std::uint8_t Screen::Cell(int col, int row) const {
  if (col < 1 || row < 1 || col > cols_ || row > rows_) return kBlank;
  return cells_[Index(col, row)];
}

bool Screen::HasLook(int col, int row, std::uint8_t look) const {
  if (col < 1 || row < 1 || col > cols_ || row > rows_) return false;
  return (looks_[Index(col, row)] & look) != 0;
}

bool Screen::FrameCell(int col, int row) const { return HasLook(col, row, kFrameLook); }
bool Screen::SourceCell(int col, int row) const { return HasLook(col, row, kSourceLook); }
bool Screen::MarkedCell(int col, int row) const { return HasLook(col, row, kMarkedLook); }

std::string Screen::RowText(int row) const {
  if (row < 1 || row > rows_) return std::string();
  // On 80 columns, row 3 starts at offset 160.
  auto first = cells_.begin() + (row - 1) * cols_;
  return std::string(first, first + cols_);
}

int Screen::TakeBells() {
  int bells = bells_;
  // Resetting the count reports each bell once.
  bells_ = 0;
  return bells;
}

void Screen::Advance() {
  if (cursorCol_ < right_) {
    ++cursorCol_;
    return;
  }
  cursorCol_ = left_;
  LineFeed();
}

void Screen::LineFeed() {
  if (cursorRow_ < bottom_) {
    ++cursorRow_;
    return;
  }
  ScrollWindowUp();
}

// Only the window's cells move; the rest of the screen stays as it is.
void Screen::ScrollWindowUp() {
  // Going downwards, each row is read before it is overwritten; a one-row window skips this and is
  // just blanked.
  for (int row = top_; row < bottom_; ++row) {
    for (int col = left_; col <= right_; ++col)
      Set(col, row, cells_[Index(col, row + 1)], looks_[Index(col, row + 1)]);
  }
  for (int col = left_; col <= right_; ++col) Set(col, bottom_, kBlank);
}

}  // namespace vorn
