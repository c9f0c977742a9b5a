// SPDX-License-Identifier: MIT
// The overview takes the whole screen and fits 80x24:
//   row 1        the title
//   row 3        the column headers x0 to xF
//   rows 4-19    one row of 16 entries each, headed x00 to xF0
//   row 21       the entry under the chart's cursor and its value
//   row 23       the keys
// Each entry is four columns: a mark, its To glyph, two blanks. An entry
// that differs from the identity has its glyph in reverse video, and where
// the console cannot show that, a mark in front of it. It reads the
// document and changes only the view.
#include "configurator/overview.h"

#include <string>

#include "configurator/dialogs.h"
#include "configurator/messages.h"
#include "configurator/table_screen.h"
#include "console/keys.h"
#include "core/table.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 3;
constexpr int kFirstChartRow = 4;
constexpr int kEntryRow = 21;
constexpr int kKeysRow = 23;
constexpr int kLabelColumn = 3;
constexpr int kFirstCellColumn = 8;  // the mark of column x0; its glyph is one further
constexpr int kCellWidth = 4;
constexpr int kPerRow = 16;
constexpr int kLastEntry = 255;
constexpr std::uint8_t kMark = '*';

int MarkColumn(int entry) { return kFirstCellColumn + kCellWidth * (entry % kPerRow); }
int GlyphColumn(int entry) { return MarkColumn(entry) + 1; }
int ChartRow(int entry) { return kFirstChartRow + entry / kPerRow; }

std::string HexDigit(int digit) { return HexByte(static_cast<std::uint8_t>(digit)).substr(1); }

std::string BothForms(std::uint8_t value) {
  return "x" + HexByte(value) + " (" + std::to_string(value) + ")";
}

void DrawChart(const ConfiguratorState& state, Console& console) {
  Screen& screen = console.screen();
  screen.SetWindow(1, 1, state.console.screenCols, state.console.screenRows);
  screen.ClearWindow();
  PutTextAt(screen, kLabelColumn, kTitleRow, Text(Message::OverviewTitle));
  for (int col = 0; col < kPerRow; ++col)
    PutTextAt(screen, MarkColumn(col), kHeaderRow, Text(Message::OverviewColumn, HexDigit(col)));
  const TranslationTable& table = state.document.contents.table;
  for (int entry = 0; entry <= kLastEntry; ++entry) {
    if (entry % kPerRow == 0)
      PutTextAt(screen, kLabelColumn, ChartRow(entry),
                Text(Message::OverviewRow, HexDigit(entry / kPerRow)));
    const std::uint8_t value = table[static_cast<std::size_t>(entry)];
    screen.PutGlyphAt(GlyphColumn(entry), ChartRow(entry), value);
    if (value == entry) continue;
    screen.MarkCellAt(GlyphColumn(entry), ChartRow(entry));
    if (!console.ShowsMarks()) screen.PutGlyphAt(MarkColumn(entry), ChartRow(entry), kMark);
  }
  PutTextAt(screen, kLabelColumn, kKeysRow, Text(Message::OverviewKeys));
}

void ShowEntry(const ConfiguratorState& state, Console& console, int entry) {
  Screen& screen = console.screen();
  screen.GotoXY(1, kEntryRow);
  screen.ClearToEndOfRow();
  const auto e = static_cast<std::uint8_t>(entry);
  PutTextAt(
      screen, kLabelColumn, kEntryRow,
      Text(Message::OverviewEntry, BothForms(e), BothForms(state.document.contents.table[e])));
  screen.GotoXY(GlyphColumn(entry), ChartRow(entry));
}

// The chart's cursor keys: where each takes the cursor from entry.
struct ChartKey {
  std::uint8_t code;
  int (*move)(int entry);
};
constexpr ChartKey kChartKeys[] = {
    {keys::kLeft, [](int e) { return e > 0 ? e - 1 : e; }},
    {keys::kRight, [](int e) { return e < kLastEntry ? e + 1 : e; }},
    {keys::kUp, [](int e) { return e >= kPerRow ? e - kPerRow : e; }},
    {keys::kDown, [](int e) { return e + kPerRow <= kLastEntry ? e + kPerRow : e; }},
    {keys::kHome, [](int) { return 0; }},
    {keys::kEnd, [](int) { return kLastEntry; }},
    {keys::kPgUp, [](int e) { return e % kPerRow; }},
    {keys::kPgDn, [](int e) { return kLastEntry - kPerRow + 1 + e % kPerRow; }},
};

// The entry a click on the chart names, or -1.
int ClickedEntry(const MouseEvent& click) {
  const int row = click.row - kFirstChartRow;
  const int col = click.col - kFirstCellColumn;
  if (click.kind != MouseKind::Click || row < 0 || row >= kPerRow || col < 0 ||
      col >= kCellWidth * kPerRow || col % kCellWidth > 1)
    return -1;
  return kPerRow * row + col / kCellWidth;
}

bool Leaves(const KeyValue& key) {
  return key.kind == KeyValue::Kind::Break || key.IsCharacter(keys::kEsc) ||
         key.IsCharacter(keys::kCtrlC) || key.IsExtended(keys::kF3);
}

}  // namespace

DialogEnd OverviewCommand(ConfiguratorState& state, Console& console) {
  DrawChart(state, console);
  int entry = CursorEntry(state.view);
  DialogEnd end = DialogEnd::Cancelled;
  for (;;) {
    ShowEntry(state, console, entry);
    const KeyValue key = console.ReadKey();
    if (key.kind == KeyValue::Kind::Break) end = DialogEnd::Broken;
    if (Leaves(key)) break;
    if (key.IsCharacter(keys::kEnter)) {
      MoveCursorToEntry(state.view, static_cast<std::uint8_t>(entry));
      end = DialogEnd::Entered;
      break;
    }
    if (key.kind == KeyValue::Kind::Mouse) {
      const int clicked = ClickedEntry(key.mouse);
      if (clicked >= 0) entry = clicked;
      continue;
    }
    bool moved = false;
    for (const ChartKey& chartKey : kChartKeys) {
      if (key.IsExtended(chartKey.code)) {
        entry = chartKey.move(entry);
        moved = true;
      }
    }
    if (!moved) Beep(console);
  }
  RedrawScreen(state);
  return end;
}

}  // namespace vorn
