// SPDX-License-Identifier: MIT
// The modal dialogs, drawn into the Screen in the band of rows 11 to 20. They
// know the console (cells, windows, keys, cursor shape) and nothing of tables
// or files beyond the directory search of the file listing.
//
// Frames and field cells are put cell by cell as glyphs, so a character that
// is a control code on the console (a file name holding a tab, say) cannot
// move the cursor or scroll a window; long prompts and messages are wrapped
// inside the band instead of running off the screen.
//
// A mouse event is no key to a dialog: it is dropped where a key is awaited,
// so that a stray click neither dismisses a message nor answers a question.
// The break ends every dialog at once, and the dialog says so (Broken).
#include "configurator/dialogs.h"

#include <algorithm>
#include <vector>

#include "configurator/box_codes.h"
#include "configurator/messages.h"
#include "console/keys.h"
#include "core/dos_names.h"
#include "core/file_names.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

constexpr int kBandTop = 11;
constexpr int kBandBottom = 20;
constexpr int kInputTop = 14;  // the one-row input box: rows 14 to 16
constexpr int kMaxPromptAndField = 74;
constexpr int kBoxTextColumn = 3;  // a box's text: after the frame and one blank
// The work box: its frame at fixed columns, its window inside the frame with
// a blank column each side, which follows the screen's width.
constexpr int kWorkFrameLeft = 2;
constexpr int kWorkFrameRight = 79;
constexpr int kWorkLeft = kWorkFrameLeft + 2;
constexpr int kWorkRightFromEdge = 4;  // the window's right column, counted from the right edge
// The pause on the band's last row inside its frame, at a column counted
// from the screen's right edge, in the paged message box as in the work box.
constexpr int kPauseRow = kBandBottom - 1;
constexpr int kPauseFromRight = 22;
// The file listing: five names a row in cells of 14 columns, each name's
// dot in the cell's 10th column (so names with extensions of up to three
// characters line up), a pause after every seven rows.
constexpr int kNameCell = 14;
constexpr int kNameDotColumn = 10;
constexpr int kNamesPerRow = 5;
constexpr int kRowsPerPause = 7;
// Characters the field accepts; 0xFF is not one of them.
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0xFE;

// A frame whose corners are at columns left and right of rows top and bottom
// of the current window.
void DrawFrame(Screen& screen, int left, int top, int right, int bottom) {
  screen.PutFrameGlyphAt(left, top, box::kTopLeft);
  screen.PutFrameGlyphAt(left, bottom, box::kBottomLeft);
  for (int col = left + 1; col < right; ++col) {
    screen.PutFrameGlyphAt(col, top, box::kHorizontal);
    screen.PutFrameGlyphAt(col, bottom, box::kHorizontal);
  }
  screen.PutFrameGlyphAt(right, top, box::kTopRight);
  screen.PutFrameGlyphAt(right, bottom, box::kBottomRight);
  for (int row = top + 1; row < bottom; ++row) {
    screen.PutFrameGlyphAt(left, row, box::kVertical);
    screen.PutFrameGlyphAt(right, row, box::kVertical);
  }
}

void WholeScreen(Screen& screen, const ConsoleSettings& settings) {
  screen.SetWindow(1, 1, settings.screenCols, settings.screenRows);
}

void DiscardWaitingKeys(Console& console) {
  while (console.KeyWaiting()) console.ReadKey();
}

// One keystroke that is not a mouse event.
KeyValue ReadKeystroke(Console& console) {
  for (;;) {
    const KeyValue key = console.ReadKey();
    if (key.kind != KeyValue::Kind::Mouse) return key;
  }
}

// A wait for any one key, the keys typed before it dropped when asked and
// those that came with it (the rest of a paste) dropped after.
DialogEnd AwaitAnyKey(Console& console, bool dropTypedAhead) {
  if (dropTypedAhead) DiscardWaitingKeys(console);
  if (ReadKeystroke(console).kind == KeyValue::Kind::Break) return DialogEnd::Broken;
  DiscardWaitingKeys(console);
  return DialogEnd::Entered;
}

std::vector<std::string> SplitEvery(std::string_view text, std::size_t length) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += length)
    lines.emplace_back(text.substr(at, length));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void WriteBlanks(Screen& screen, int count) {
  for (int i = 0; i < count; ++i) screen.Write(static_cast<std::uint8_t>(' '));
}

bool HoldsWildcard(std::string_view pattern) {
  return pattern.find_first_of("?*") != std::string_view::npos;
}

// The input field and its editing keys. Cells are 1-based; cell k of the
// field stands at window column firstCol - 1 + k of row.
struct InputField {
  Screen& screen;
  std::string cells;  // exactly width characters
  int width;
  int firstCol;
  int row;
  int pos = 1;
  bool insert = false;

  char& Cell(int k) { return cells[static_cast<std::size_t>(k - 1)]; }
  void Show(int k) { screen.PutGlyphAt(firstCol - 1 + k, row, static_cast<std::uint8_t>(Cell(k))); }
  void ShowFrom(int k) {
    for (int i = k; i <= width; ++i) Show(i);
  }

  void Type(char c) {
    if (insert) {
      for (int k = width; k > pos; --k) Cell(k) = Cell(k - 1);
      Cell(pos) = c;
      ShowFrom(pos);
    } else {
      Cell(pos) = c;
      Show(pos);
    }
    ++pos;
  }
  void Backspace() {
    if (pos <= 1) return;
    for (int k = pos - 1; k < width; ++k) Cell(k) = Cell(k + 1);
    Cell(width) = ' ';
    --pos;
    ShowFrom(pos);
  }
  void Delete() {
    for (int k = pos; k < width; ++k) Cell(k) = Cell(k + 1);
    Cell(width) = ' ';
    ShowFrom(pos);
  }
  void ClearToEnd() {
    for (int k = pos; k <= width; ++k) Cell(k) = ' ';
    ShowFrom(pos);
  }
  void ClearToStart() {
    for (int k = 1; k <= width; ++k) Cell(k) = k + pos <= width ? Cell(k + pos) : ' ';
    pos = 1;
    ShowFrom(1);
  }
  void End() {
    pos = width;
    while (pos > 1 && Cell(pos - 1) == ' ') --pos;
  }
};

// Acts on one extended key; true when it cancels the input (F3).
bool InputExtendedKey(Console& console, const ConsoleSettings& settings, InputField& field,
                      std::uint8_t scan) {
  switch (scan) {
    case keys::kLeft:
      if (field.pos > 1) --field.pos;
      break;
    case keys::kRight:
      if (field.pos < field.width) ++field.pos;
      break;
    case keys::kHome:
      field.pos = 1;
      break;
    case keys::kEnd:
      field.End();
      break;
    case keys::kIns:
      field.insert = !field.insert;
      SetCursorShape(console, field.insert ? InsertCursorShape : settings.savedCursorShape);
      break;
    case keys::kDel:
      field.Delete();
      break;
    case keys::kCtrlEnd:
      field.ClearToEnd();
      break;
    case keys::kCtrlHome:
      field.ClearToStart();
      break;
    case keys::kF3:
      return true;
    default:
      break;
  }
  return false;
}

// Shows lines page by page in a box on the whole band, kPageLines rows and
// the pause on each, while more than lastPage rows are left; each page waits
// for one key (keys typed before it are dropped). Removes the lines it
// showed; the caller shows the rest. Broken when the break came at a page.
constexpr std::size_t kPageLines = kBandBottom - kBandTop - 2;

DialogEnd ShowLeadingPages(Console& console, const ConsoleSettings& settings,
                           std::vector<std::string>& lines, std::size_t lastPage,
                           std::size_t lineLength) {
  Screen& screen = console.screen();
  std::size_t shown = 0;
  DialogEnd end = DialogEnd::Entered;
  while (end == DialogEnd::Entered && lines.size() - shown > lastPage) {
    screen.SetWindow(1, kBandTop, settings.screenCols, kBandBottom);
    screen.ClearWindow();
    DrawFrame(screen, 1, 1, static_cast<int>(lineLength) + 4, kBandBottom - kBandTop + 1);
    for (std::size_t i = 0; i < kPageLines; ++i)
      PutTextAt(screen, kBoxTextColumn, static_cast<int>(i) + 2, lines[shown + i]);
    PutTextAt(screen, settings.screenCols - kPauseFromRight, kPauseRow - kBandTop + 1,
              Text(Message::PausePrompt));
    end = AwaitAnyKey(console, true);
    shown += kPageLines;
  }
  if (shown > 0) screen.ClearWindow();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(shown));
  return end;
}

// Where the input box puts the prompt and the field. A prompt of up to 73
// characters stands on the field's row. A longer one (an overwrite question
// naming a long file) is wrapped: rows of 74 characters above the field's
// row, whose last part keeps room for at least one cell, so that the one-key
// questions still work. A prompt longer than the band can hold shows its
// first rows page by page before the box is drawn.
struct PromptLayout {
  std::vector<std::string> heads;      // the rows above the field's row
  std::string rest;                    // the prompt's part on the field's row
  int cells = 1;                       // the field's width
  int top = kInputTop;                 // the box's top row on the screen
  DialogEnd end = DialogEnd::Entered;  // Broken: the break came at a page of the prompt

  int FieldRow() const { return static_cast<int>(heads.size()) + 2; }  // in the box
  int FieldColumn() const { return kBoxTextColumn + static_cast<int>(rest.size()) + 1; }
  // The frame's right column: one blank after the field, or after the longest head row.
  int Right() const {
    int right = FieldColumn() + cells + 1;
    for (const std::string& line : heads)
      right = std::max(right, kBoxTextColumn + static_cast<int>(line.size()) + 1);
    return right;
  }
};

PromptLayout LayOutPrompt(Console& console, const ConsoleSettings& settings,
                          std::string_view prompt, int width) {
  constexpr std::size_t kMaxHeadLines = kBandBottom - kBandTop - 3;
  PromptLayout layout;
  std::string_view rest = prompt;
  while (rest.size() > kMaxPromptAndField - 1) {
    const std::size_t take = std::min<std::size_t>(kMaxPromptAndField, rest.size() - 1);
    layout.heads.emplace_back(rest.substr(0, take));
    rest.remove_prefix(take);
  }
  layout.end = ShowLeadingPages(console, settings, layout.heads, kMaxHeadLines, kMaxPromptAndField);
  layout.rest = std::string(rest);
  const int promptLength = static_cast<int>(rest.size());
  layout.cells = std::max(std::min(width, kMaxPromptAndField - promptLength), 1);
  layout.top = std::max(kBandTop, kInputTop - static_cast<int>(layout.heads.size()));
  return layout;
}

// The keys of the field until Enter or the last cell typed (Entered), Esc,
// Ctrl-C or F3 (Cancelled), or the break.
DialogEnd EditField(Console& console, const ConsoleSettings& settings, InputField& field) {
  Screen& screen = console.screen();
  for (;;) {
    screen.GotoXY(field.firstCol - 1 + field.pos, field.row);
    const KeyValue key = ReadKeystroke(console);
    if (key.kind == KeyValue::Kind::Break) return DialogEnd::Broken;
    if (key.kind == KeyValue::Kind::Extended) {
      if (InputExtendedKey(console, settings, field, key.code)) return DialogEnd::Cancelled;
    } else if (key.code == keys::kEnter) {
      return DialogEnd::Entered;
    } else if (key.code == keys::kEsc || key.code == keys::kCtrlC) {
      return DialogEnd::Cancelled;
    } else if (key.code == keys::kBackspace) {
      field.Backspace();
    } else if (key.code >= kFirstPrintable && key.code <= kLastPrintable) {
      field.Type(static_cast<char>(key.code));
    }
    if (field.pos >= field.width) return DialogEnd::Entered;
  }
}

}  // namespace

void PutTextAt(Screen& screen, int col, int row, std::string_view text, int lastCol) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (at > lastCol) break;
    screen.PutGlyphAt(at, row, static_cast<std::uint8_t>(text[i]));
  }
}

void SetCursorShape(Console& console, CursorShape shape) { console.screen().SetCursorShape(shape); }

DialogEnd ShowMessage(Console& console, const ConsoleSettings& settings, std::string_view text) {
  Screen& screen = console.screen();
  SetCursorShape(console, HiddenCursorShape);

  // One row of text when it fits (the usual box on rows 11 to 13); a longer
  // text is wrapped over more rows of the band, at most eight. A text that
  // needs more is shown page by page, never cut: seven rows and the pause,
  // until the rest fits in one box.
  const std::size_t lineLength = static_cast<std::size_t>(std::max(1, settings.screenCols - 4));
  constexpr std::size_t kMaxLines = kBandBottom - kBandTop - 1;
  std::vector<std::string> lines = SplitEvery(text, lineLength);
  if (ShowLeadingPages(console, settings, lines, kMaxLines, lineLength) == DialogEnd::Broken) {
    WholeScreen(screen, settings);
    SetCursorShape(console, settings.savedCursorShape);
    return DialogEnd::Broken;
  }
  const int height = static_cast<int>(lines.size()) + 2;
  const int length = static_cast<int>(lines.size() == 1 ? lines[0].size() : lineLength);

  screen.SetWindow(1, kBandTop, settings.screenCols, kBandTop + height - 1);
  screen.ClearWindow();
  DrawFrame(screen, 1, 1, length + 4, height);
  for (std::size_t i = 0; i < lines.size(); ++i)
    PutTextAt(screen, kBoxTextColumn, static_cast<int>(i) + 2, lines[i]);

  const DialogEnd end = AwaitAnyKey(console, true);

  screen.ClearWindow();
  WholeScreen(screen, settings);
  SetCursorShape(console, settings.savedCursorShape);
  return end;
}

LineInput InputLine(Console& console, const ConsoleSettings& settings, std::string_view prompt,
                    std::uint8_t width, std::string_view defaultValue) {
  Screen& screen = console.screen();
  const PromptLayout layout = LayOutPrompt(console, settings, prompt, width);
  if (layout.end == DialogEnd::Broken) {
    WholeScreen(screen, settings);
    SetCursorShape(console, settings.savedCursorShape);
    return {DialogEnd::Broken, {}};
  }
  InputField field{screen,
                   std::string(defaultValue.substr(0, static_cast<std::size_t>(layout.cells))),
                   layout.cells, layout.FieldColumn(), layout.FieldRow()};
  field.cells.resize(static_cast<std::size_t>(layout.cells), ' ');

  const int heads = static_cast<int>(layout.heads.size());
  screen.SetWindow(1, layout.top, settings.screenCols, layout.top + layout.FieldRow());
  screen.ClearWindow();
  DrawFrame(screen, 1, 1, layout.Right(), layout.FieldRow() + 1);
  for (int i = 0; i < heads; ++i)
    PutTextAt(screen, kBoxTextColumn, i + 2, layout.heads[static_cast<std::size_t>(i)]);
  PutTextAt(screen, kBoxTextColumn, layout.FieldRow(), layout.rest);
  field.ShowFrom(1);
  SetCursorShape(console, settings.savedCursorShape);

  LineInput result{EditField(console, settings, field), {}};
  if (result.Entered()) {
    result.text = field.cells;
    result.text.erase(result.text.find_last_not_of(' ') + 1);
  }

  screen.ClearWindow();
  WholeScreen(screen, settings);
  SetCursorShape(console, settings.savedCursorShape);
  return result;
}

void DrawWorkBox(Console& console, const ConsoleSettings& settings) {
  Screen& screen = console.screen();
  screen.SetWindow(1, kBandTop, settings.screenCols, kBandBottom);
  screen.ClearWindow();
  // The frame's columns are fixed at 2 and 79; only the windows follow the width.
  DrawFrame(screen, kWorkFrameLeft, 1, kWorkFrameRight, kBandBottom - kBandTop + 1);
  screen.SetWindow(kWorkLeft, kBandTop + 1, settings.screenCols - kWorkRightFromEdge,
                   kBandBottom - 1);
}

void CloseWorkBox(Console& console, const ConsoleSettings& settings) {
  Screen& screen = console.screen();
  screen.SetWindow(1, kBandTop, settings.screenCols, kBandBottom);
  screen.ClearWindow();
  WholeScreen(screen, settings);
}

DialogEnd PauseForKey(Console& console, const ConsoleSettings& settings) {
  Screen& screen = console.screen();
  // In the work box's window, whose first row is the band's second.
  const int row = kPauseRow - kBandTop;
  screen.GotoXY(settings.screenCols - kPauseFromRight - (kWorkLeft - 1), row);
  screen.Write(Text(Message::PausePrompt));
  // A key typed earlier and still waiting satisfies the pause.
  const DialogEnd end = AwaitAnyKey(console, false);
  screen.GotoXY(1, row);
  screen.ClearToEndOfRow();
  return end;
}

Listing ListMatchingFiles(Console& console, const ConsoleSettings& settings,
                          std::string_view pattern) {
  return ListMatchingFiles(console, settings, pattern, CodePage437());
}

Listing ListMatchingFiles(Console& console, const ConsoleSettings& settings,
                          std::string_view pattern, const CodePage& page) {
  if (!HoldsWildcard(pattern)) return Listing::NoWildcard;
  Screen& screen = console.screen();
  DrawWorkBox(console, settings);

  int namesInRow = 0;
  int rowsSincePause = 0;
  bool matched = false;
  for (const std::string& hostName : SearchDirectoryAsShown(page, pattern)) {
    const std::string name = ShownFileName(page, hostName);
    matched = true;
    // Names line up on their dots; a name too long for its cell keeps a
    // blank each side.
    const std::size_t dot = name.find('.');
    const int p = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
    const int n = static_cast<int>(name.size());
    WriteBlanks(screen, std::max(1, kNameDotColumn - p));
    screen.WriteGlyphs(name);
    WriteBlanks(screen, std::max(1, kNameCell - kNameDotColumn - n + p));
    if (++namesInRow == kNamesPerRow) {
      screen.NewLine();
      if (++rowsSincePause == kRowsPerPause) {
        if (PauseForKey(console, settings) == DialogEnd::Broken) {
          CloseWorkBox(console, settings);
          return Listing::Broken;
        }
        rowsSincePause = 0;
      }
      namesInRow = 0;
    }
  }
  if (!matched) {
    screen.WriteGlyphs(Text(Message::NoFilesMatching, pattern));
    screen.NewLine();
    rowsSincePause = 1;
  }
  DialogEnd end = DialogEnd::Entered;
  if (rowsSincePause != 0 || namesInRow != 0) {
    screen.NewLine();
    end = PauseForKey(console, settings);
  }
  CloseWorkBox(console, settings);
  return end == DialogEnd::Broken ? Listing::Broken : Listing::Listed;
}

}  // namespace vorn
