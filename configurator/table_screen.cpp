// SPDX-License-Identifier: MIT
// The main screen and the grid editor. The editor works on grid positions:
// entry e owns positions 4e .. 4e + 3, and k = position mod 4 names the
// column within the entry's three screen columns (k = 0 is the blank column
// in front of them, where the cursor never rests). Only rows 1 to 10 and
// 21 to 25 (21 to 24 on a screen of 24 rows) are drawn here; the dialogs own
// rows 11 to 20. The mouse acts as the keys do: a click on a grid cell moves
// the cursor there, a click on a label of the key help is that function key,
// the wheel is PgUp and PgDn.
#include "configurator/table_screen.h"

#include <array>
#include <string_view>

#include "configurator/dialogs.h"
#include "configurator/messages.h"
#include "console/keys.h"
#include "core/table.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

constexpr std::uint8_t kDoubleVertical = 0xBA;
constexpr std::uint8_t kSingleHorizontal = 0xC4;
constexpr std::uint8_t kDoubleHorizontal = 0xCD;

// The screen by region, rows from the top:
//   row 1        header: internal name and flavour from column 3, the
//                description right-aligned to column 78
//   rows 2-10    the single box of the grid: the From block (rows 3-5:
//                decimal, hex, character), a separator (row 6), the To block
//                (rows 7-9: character, hex, decimal), each labelled in column 2
//   rows 11-20   the dialogs' band (dialogs.cpp)
//   rows 21-24   the double box of the key help, two rows from column 2
//   row 25       footer from column 3 (not on a terminal of 24 rows)
constexpr int kLeftEdge = 1;
constexpr int kRightEdge = 80;
constexpr int kInsideLeft = kLeftEdge + 1;    // first column inside a box
constexpr int kInsideRight = kRightEdge - 1;  // last column inside a box

constexpr int kHeaderRow = 1;
constexpr int kHeaderColumn = 3;
constexpr int kDescriptionEnd = 78;

constexpr int kGridTopRow = 2;
constexpr int kFromFirstRow = 3;  // From block: rows 3 to 5
constexpr int kFromLastRow = 5;
constexpr int kFromLabelRow = 4;
constexpr int kSeparatorRow = 6;
constexpr int kToLabelRow = 8;
constexpr int kGridBottomRow = 10;
constexpr int kFirstGridColumn = 8;
constexpr int kEntriesShown = 18;
constexpr int kPageSpan = 4 * (kEntriesShown - 1) + 2;  // firstPos .. firstPos + 70
constexpr int kPageStep = 4 * kEntriesShown;            // PgUp and PgDn: one page of entries

enum : std::uint8_t { kCharacterRow = 1, kHexRow = 2, kDecimalRow = 3 };
constexpr int kScreenRowOfCursorRow = 6;  // cursor row r stands on screen row r + 6

// The rows of one block's decimal, hex and character cells: the From block
// from the top, the To block mirrored from the bottom, so that the To rows
// run as the cursor rows do.
constexpr int kFromDecimalRow = kFromFirstRow;
constexpr int kFromHexRow = kFromFirstRow + 1;
constexpr int kFromCharacterRow = kFromLastRow;
constexpr int kToCharacterRow = kScreenRowOfCursorRow + kCharacterRow;
constexpr int kToHexRow = kScreenRowOfCursorRow + kHexRow;
constexpr int kToDecimalRow = kScreenRowOfCursorRow + kDecimalRow;

constexpr int kKeyBoxTopRow = 21;
constexpr int kKeyHelpRow = 22;  // the key help: two rows from column 2
constexpr int kKeyHelpColumn = kInsideLeft;
constexpr int kKeyBoxBottomRow = 24;
constexpr int kFooterRow = 25;
constexpr int kFooterColumn = 3;
constexpr Message kKeyHelp[] = {Message::KeyHelpTop, Message::KeyHelpBottom};

// The left corner in column 1, 78 line characters, the right corner in column 80.
void DrawBoxLine(Screen& screen, int row, std::uint8_t left, std::uint8_t line,
                 std::uint8_t right) {
  screen.PutFrameGlyphAt(kLeftEdge, row, left);
  for (int col = kInsideLeft; col <= kInsideRight; ++col) screen.PutFrameGlyphAt(col, row, line);
  screen.PutFrameGlyphAt(kRightEdge, row, right);
}

void DrawSides(Screen& screen, int row) {
  screen.PutFrameGlyphAt(kLeftEdge, row, kDoubleVertical);
  screen.PutFrameGlyphAt(kRightEdge, row, kDoubleVertical);
}

int Entry(std::int16_t pos) { return pos / 4; }
int Column(std::int16_t pos) { return pos % 4; }

std::int16_t Clamp(int pos) {
  if (pos < 1) return 1;
  if (pos > kLastGridPos) return kLastGridPos;
  return static_cast<std::int16_t>(pos);
}

bool OffPage(const View& view) {
  return view.cursorPos < view.firstPos || view.cursorPos > view.firstPos + kPageSpan;
}

// The page moved only as far as needed to hold the cursor: its entry becomes
// the first shown when it lies before the page, the last when after it.
void PageToCursor(View& view) {
  const int e = Entry(view.cursorPos);
  if (view.cursorPos < view.firstPos) {
    view.firstPos = static_cast<std::int16_t>(4 * e + 1);
  } else if (view.cursorPos > view.firstPos + kPageSpan) {
    view.firstPos = static_cast<std::int16_t>(4 * (e - (kEntriesShown - 1)) + 1);
  }
}

// The first cell of each cursor row within an entry's positions.
constexpr std::array<int, 4> kFirstCellOfRow = {0, 3, 2, 1};

// Editing the value under the cursor; false when the key is refused.
bool EditCharacter(std::uint8_t& value, std::uint8_t key, int) {
  value = key;
  return true;
}

bool EditHex(std::uint8_t& value, std::uint8_t key, int k) {
  const int digit = HexDigitValue(UpperAscii(static_cast<char>(key)));
  if (digit < 0) return false;
  const int high = k == 2 ? digit : value / 16;
  const int low = k == 3 ? digit : value % 16;
  value = static_cast<std::uint8_t>(16 * high + low);
  return true;
}

// Three digits that would form 256 to 999 are refused: an entry holds a byte.
bool EditDecimal(std::uint8_t& value, std::uint8_t key, int k) {
  if (key < '0' || key > '9') return false;
  const int digit = key - '0';
  const int hundreds = k == 1 ? digit : value / 100;
  const int tens = k == 2 ? digit : value / 10 % 10;
  const int units = k == 3 ? digit : value % 10;
  const int result = 100 * hundreds + 10 * tens + units;
  if (result > 255) return false;
  value = static_cast<std::uint8_t>(result);
  return true;
}

using EditFunction = bool (*)(std::uint8_t&, std::uint8_t, int);
constexpr std::array<EditFunction, 4> kEditOfRow = {nullptr, EditCharacter, EditHex, EditDecimal};

// Cursor moves: how far Left and Right step in each row, by k.
int LeftStep(std::uint8_t row, int k) {
  if (row == kCharacterRow) return 4;
  if (row == kHexRow) return k == 2 ? 3 : 1;
  return k == 1 ? 2 : 1;
}
int RightStep(std::uint8_t row, int k) {
  if (row == kCharacterRow) return 4;
  if (row == kHexRow) return k == 3 ? 3 : 1;
  return k == 3 ? 2 : 1;
}

void KeyHome(View& v) { v.cursorPos = 1; }
void KeyEnd(View& v) { v.cursorPos = kLastGridPos; }
void KeyUp(View& v) {
  if (v.cursorRow > kCharacterRow) --v.cursorRow;
}
void KeyDown(View& v) {
  if (v.cursorRow < kDecimalRow) ++v.cursorRow;
}
void KeyPgUp(View& v) {
  v.cursorPos = v.cursorPos >= kPageStep ? static_cast<std::int16_t>(v.cursorPos - kPageStep) : 1;
}
void KeyPgDn(View& v) { v.cursorPos = Clamp(v.cursorPos + kPageStep); }
void KeyLeft(View& v) {
  v.cursorPos = Clamp(v.cursorPos - LeftStep(v.cursorRow, Column(v.cursorPos)));
}
void KeyRight(View& v) {
  v.cursorPos = Clamp(v.cursorPos + RightStep(v.cursorRow, Column(v.cursorPos)));
}

struct GridKey {
  std::uint8_t code;
  void (*act)(View&);
};
constexpr GridKey kGridKeys[] = {
    {keys::kHome, KeyHome},   {keys::kUp, KeyUp},   {keys::kPgUp, KeyPgUp}, {keys::kLeft, KeyLeft},
    {keys::kRight, KeyRight}, {keys::kEnd, KeyEnd}, {keys::kDown, KeyDown}, {keys::kPgDn, KeyPgDn},
};

constexpr std::uint8_t kNoKey = 0;  // a mouse event that leaves nothing to act on

// A click on the page: in a To row the cursor goes to the cell clicked in
// that row (the x of the hex row and the blanks of the character row lead to
// the row's nearest cell, as Up and Down do); in the From block to the
// entry's character cell. The blank column between two entries is no cell.
bool ClickOnPage(View& view, const MouseEvent& click) {
  if (click.col < kFirstGridColumn || click.col > kFirstGridColumn + kPageSpan) return false;
  const int pos = view.firstPos + click.col - kFirstGridColumn;
  if (Column(static_cast<std::int16_t>(pos)) == 0) return false;
  const int toRow = click.row - kScreenRowOfCursorRow;
  if (toRow >= kCharacterRow && toRow <= kDecimalRow) {
    view.cursorRow = static_cast<std::uint8_t>(toRow);
  } else if (click.row >= kFromFirstRow && click.row <= kFromLastRow) {
    view.cursorRow = kCharacterRow;
  } else {
    return false;
  }
  view.cursorPos = static_cast<std::int16_t>(pos);
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A label of the key help starts with "F" and the key's number after a blank,
// and runs to its last non-blank before the next label: "F9  check invert".
bool LabelStartsAt(std::string_view help, std::size_t i) {
  return help[i] == 'F' && i + 1 < help.size() && IsDigit(help[i + 1]) &&
         (i == 0 || help[i - 1] == ' ');
}

// The function key whose label holds the character at index of help, or kNoKey.
std::uint8_t LabelKey(std::string_view help, std::size_t index) {
  if (index >= help.size()) return kNoKey;
  std::size_t start = index + 1;
  while (start > 0 && !LabelStartsAt(help, start - 1)) --start;
  if (start == 0) return kNoKey;
  --start;
  std::size_t next = index + 1;
  while (next < help.size() && !LabelStartsAt(help, next)) ++next;
  if (index > help.find_last_not_of(' ', next - 1)) return kNoKey;  // the blanks after it
  int number = 0;
  for (std::size_t i = start + 1; i < help.size() && IsDigit(help[i]); ++i)
    number = 10 * number + (help[i] - '0');
  if (number < 1 || number > keys::kF10 - keys::kF1 + 1) return kNoKey;
  return static_cast<std::uint8_t>(keys::kF1 + number - 1);
}

std::uint8_t ClickedLabel(const MouseEvent& click) {
  const int line = click.row - kKeyHelpRow;
  if (line < 0 || line >= static_cast<int>(std::size(kKeyHelp)) || click.col < kKeyHelpColumn)
    return kNoKey;
  return LabelKey(Text(kKeyHelp[line]), static_cast<std::size_t>(click.col - kKeyHelpColumn));
}

// The key a mouse event stands for: the wheel pages, a label is its function
// key; a click on the page has moved the cursor and leaves no key. A click
// anywhere else is dropped without a sound: it is no key pressed.
std::uint8_t TakeMouse(View& view, const MouseEvent& event) {
  if (event.kind == MouseKind::WheelUp) return keys::kPgUp;
  if (event.kind == MouseKind::WheelDown) return keys::kPgDn;
  if (ClickOnPage(view, event)) return kNoKey;
  return ClickedLabel(event);
}

bool IsFunctionKey(std::uint8_t code) { return code >= keys::kF1 && code <= keys::kF10; }

// Acts on a cursor key; keys without a meaning beep.
void ActOnKey(View& view, Console& console, std::uint8_t scanCode) {
  if (scanCode == kNoKey) return;
  for (const GridKey& key : kGridKeys) {
    if (key.code == scanCode) {
      key.act(view);
      return;
    }
  }
  Beep(console);
}

// Step 1 of each key: the cursor onto a cell of its row.
void SnapToRow(View& view) {
  const int k = Column(view.cursorPos);
  if (view.cursorRow == kCharacterRow) {
    view.cursorPos = static_cast<std::int16_t>(view.cursorPos + 3 - k);
  } else if (view.cursorRow == kHexRow && k == 1) {
    ++view.cursorPos;
  }
}

// A typed character edits the value under the cursor, which then moves on
// as Right moves it; a refused one beeps and leaves everything as it was.
void EditUnderCursor(ConfiguratorState& state, Console& console, std::uint8_t key) {
  View& view = state.view;
  std::uint8_t& value =
      state.document.contents.table[static_cast<std::size_t>(Entry(view.cursorPos))];
  const EditFunction edit = kEditOfRow[view.cursorRow < kEditOfRow.size() ? view.cursorRow : 0];
  if (edit == nullptr || !edit(value, key, Column(view.cursorPos))) {
    Beep(console);
    return;
  }
  state.document.tableChanged = true;
  DrawEntry(console, value, static_cast<std::uint8_t>(4 * ((view.cursorPos - view.firstPos) / 4)),
            Block::To);
  KeyRight(view);
}

}  // namespace

void Beep(Console& console) { console.Sound(440, 100); }

void DrawMainScreen(const ConfiguratorState& state, Console& console) {
  Screen& screen = console.screen();
  const ConsoleSettings& settings = state.console;
  screen.SetWindow(1, 1, settings.screenCols, settings.screenRows);
  screen.ClearWindow();

  // Row 1. Where name and description would meet, the description wins: it
  // is written last, and one too long for the row shows its last 78 characters.
  const Document& document = state.document;
  const Message header =
      document.image.flavour == Flavour::Filter ? Message::FilterHeader : Message::ResidentHeader;
  PutTextAt(screen, kHeaderColumn, kHeaderRow, Text(header, document.contents.internalName),
            kRightEdge);
  std::string_view description = document.contents.description;
  const std::size_t trimmed = description.find_last_not_of(' ');
  description = description.substr(0, trimmed == std::string_view::npos ? 0 : trimmed + 1);
  if (description.size() > kDescriptionEnd)
    description.remove_prefix(description.size() - kDescriptionEnd);
  PutTextAt(screen, kDescriptionEnd + 1 - static_cast<int>(description.size()), kHeaderRow,
            description, kDescriptionEnd);

  DrawBoxLine(screen, kGridTopRow, 0xD6, kSingleHorizontal, 0xB7);
  for (int row = kGridTopRow + 1; row < kGridBottomRow; ++row) {
    if (row != kSeparatorRow) DrawSides(screen, row);
  }
  PutTextAt(screen, kInsideLeft, kFromLabelRow, Text(Message::FromLabel), kInsideRight);
  DrawBoxLine(screen, kSeparatorRow, 0xC7, kSingleHorizontal, 0xB6);
  PutTextAt(screen, kInsideLeft, kToLabelRow, Text(Message::ToLabel), kInsideRight);
  DrawBoxLine(screen, kGridBottomRow, 0xD3, kSingleHorizontal, 0xBD);

  DrawBoxLine(screen, kKeyBoxTopRow, 0xC9, kDoubleHorizontal, 0xBB);
  for (int line = 0; line < static_cast<int>(std::size(kKeyHelp)); ++line) {
    DrawSides(screen, kKeyHelpRow + line);
    PutTextAt(screen, kKeyHelpColumn, kKeyHelpRow + line, Text(kKeyHelp[line]), kInsideRight);
  }
  DrawBoxLine(screen, kKeyBoxBottomRow, 0xC8, kDoubleHorizontal, 0xBC);
  // A terminal of exactly 24 rows has no room for the footer, which holds
  // nothing the user needs.
  if (settings.screenRows >= kFooterRow)
    PutTextAt(screen, kFooterColumn, kFooterRow, Text(Message::Footer), kRightEdge);
}

void DrawEntry(Console& console, std::uint8_t value, std::uint8_t columnOffset, Block block) {
  Screen& screen = console.screen();
  const int c = columnOffset + kFirstGridColumn;
  const bool from = block == Block::From;
  screen.GotoXY(c, from ? kFromDecimalRow : kToDecimalRow);
  screen.WriteNumber(value, 3);
  screen.GotoXY(c, from ? kFromHexRow : kToHexRow);
  screen.Write("x" + HexByte(value));
  screen.PutGlyphAt(c + 2, from ? kFromCharacterRow : kToCharacterRow, value);
}

void DrawGridPage(ConfiguratorState& state, Console& console) {
  SetCursorShape(console, HiddenCursorShape);
  View& view = state.view;
  PageToCursor(view);
  const int first = (view.firstPos - 1) / 4;
  for (int s = 0; s < kEntriesShown; ++s) {
    const int i = first + s;
    const auto offset = static_cast<std::uint8_t>(4 * s);
    DrawEntry(console, static_cast<std::uint8_t>(i), offset, Block::From);
    DrawEntry(console, state.document.contents.table[static_cast<std::size_t>(i)], offset,
              Block::To);
  }
  SetCursorShape(console, state.console.savedCursorShape);
}

KeyValue EditGrid(ConfiguratorState& state, Console& console) {
  View& view = state.view;
  if (view.redraw) {
    view.redraw = false;
    DrawMainScreen(state, console);
  }
  DrawGridPage(state, console);
  Screen& screen = console.screen();
  for (;;) {
    SnapToRow(view);
    if (OffPage(view)) DrawGridPage(state, console);
    screen.GotoXY(view.cursorPos - view.firstPos + kFirstGridColumn,
                  view.cursorRow + kScreenRowOfCursorRow);
    const KeyValue key = console.ReadKey();
    switch (key.kind) {
      case KeyValue::Kind::Break:
        return key;
      case KeyValue::Kind::Character:
        EditUnderCursor(state, console, key.code);
        continue;
      case KeyValue::Kind::Mouse:
      case KeyValue::Kind::Extended: {
        const std::uint8_t scanCode =
            key.kind == KeyValue::Kind::Mouse ? TakeMouse(view, key.mouse) : key.code;
        if (IsFunctionKey(scanCode)) return KeyValue::Extended(scanCode);
        ActOnKey(view, console, scanCode);
        continue;
      }
    }
  }
}

std::uint8_t CursorEntry(const View& view) {
  return static_cast<std::uint8_t>(Entry(view.cursorPos));
}

void MoveCursorToEntry(View& view, std::uint8_t entry) {
  if (view.cursorRow < kCharacterRow || view.cursorRow > kDecimalRow)
    view.cursorRow = kCharacterRow;
  view.cursorPos = static_cast<std::int16_t>(4 * entry + kFirstCellOfRow[view.cursorRow]);
  PageToCursor(view);
}

}  // namespace vorn
