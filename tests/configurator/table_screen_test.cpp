// SPDX-License-Identifier: MIT
// The main screen and the grid editor on the scripted console: the layout row
// by row, the cells of an entry, the page moves, every key of the grid and
// the edits of its three rows.
#include "configurator/table_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::Click;
using testing::K;
using testing::Key;
using testing::M;
using testing::PadTo;
using testing::Repeat;
using testing::SnapshotConsole;
using testing::X;

// The shape LoadedState puts in the console settings. Drawing hides the cursor meanwhile, so the
// tests compare against this constant to see that the configured shape came back afterwards.
constexpr CursorShape kStartShape = CursorShape::Normal;

// The starting point the tests change to suit their case. The identity table makes each entry
// equal to its own index, so the From and To blocks agree until a test edits something, and any
// stray change shows up in a comparison with IdentityTable().
ConfiguratorState LoadedState() {
  ConfiguratorState state;
  state.document.contents.internalName = "GERMAN  ";
  // The four blanks at the end matter: the header row has to drop them for display, while the
  // document has to keep all 30 characters after drawing.
  state.document.contents.description = "German national characters    ";
  state.document.image.flavour = Flavour::Filter;
  state.document.contents.table = IdentityTable();
  state.document.fileLoaded = true;
  state.console = ConsoleSettings{80, 25, kStartShape};
  return state;
}

// The To and From block of entries f..f+17 as the rows 3 to 9 show them.
struct PageRows {
  // Each string is 71 characters long, one for each of the screen columns 8 to 78.
  std::string decimal, hex, character;
};
// Builds the expected text independently of the drawing code. Slot s of the page takes four
// columns, three for the entry and one blank between neighbours. Entry first + s has to exist, so
// first may be at most 238, which puts entry 255 in the last slot.
PageRows ExpectedRows(int first, const TranslationTable& table, bool to) {
  // 18 slots of 4 columns make 72, less the blank that would follow the last slot, which leaves
  // 71.
  PageRows rows{std::string(71, ' '), std::string(71, ' '), std::string(71, ' ')};
  for (int s = 0; s < 18; ++s) {
    // The From block shows the index itself, the To block what the table holds for it.
    const int value = to ? table[static_cast<std::size_t>(first + s)] : first + s;
    std::string dec = std::to_string(value);
    // Right-aligned in three columns, so 7 becomes two blanks and a 7. A value is at most 255, so
    // the count of blanks cannot go below zero.
    dec.insert(0, 3 - dec.size(), ' ');
    rows.decimal.replace(static_cast<std::size_t>(4 * s), 3, dec);
    rows.hex.replace(static_cast<std::size_t>(4 * s), 3,
                     "x" + HexByte(static_cast<std::uint8_t>(value)));
    // The glyph stands under the last of the three columns, in line with the units digit and the
    // low hex digit. The code goes in raw, so entry 0 leaves a NUL byte inside the string, and
    // std::string compares that like any other character.
    rows.character[static_cast<std::size_t>(4 * s + 2)] = static_cast<char>(value);
  }
  return rows;
}

// The two blocks mirror each other around the separator in row 6: From runs decimal, hex,
// character downwards and To runs character, hex, decimal. The character rows 5 and 7 thus stand
// nearest to each other.
void ExpectPage(const testing::Snapshot& shot, int first, const TranslationTable& table) {
  const PageRows from = ExpectedRows(first, table, false);
  const PageRows to = ExpectedRows(first, table, true);
  EXPECT_EQ(shot.Cells(3, 8, 78), from.decimal);
  EXPECT_EQ(shot.Cells(4, 8, 78), from.hex);
  EXPECT_EQ(shot.Cells(5, 8, 78), from.character);
  EXPECT_EQ(shot.Cells(7, 8, 78), to.character);
  EXPECT_EQ(shot.Cells(8, 8, 78), to.hex);
  EXPECT_EQ(shot.Cells(9, 8, 78), to.decimal);
}

// On exactly 24 rows the layout is the same without row 25, the footer.
TEST(MainScreen, LayoutRowByRow) {
  for (const int rows : {25, 24}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    ConfiguratorState state = LoadedState();
    // The settings in the state and the size of the scripted console are separate values, so both
    // have to be given the same row count.
    state.console.screenRows = static_cast<std::uint8_t>(rows);
    state.document.contents.table[65] = 0x8E;
    SnapshotConsole console(80, rows);
    // The key has to be in the script before EditGrid is called, because the grid keeps reading
    // keys until a function key ends it. One key read gives one snapshot, which is the screen as
    // it stood when F3 was asked for.
    console.PressExtended(keys::kF3);
    EditGrid(state, console);
    // An ASSERT rather than an EXPECT, since the next line takes a reference to the first snapshot
    // and needs it to exist.
    ASSERT_EQ(console.shots.size(), 1u);
    const testing::Snapshot& shot = console.shots[0];

    const std::string v = "\xBA";
    const std::string blank78(78, ' ');
    const std::vector<std::string> expected = {
        PadTo("  Internal name: GERMAN    (filter)", 52) + "German national characters  ",
        "\xD6" + Repeat("\xC4", 78) + "\xB7",
        v + blank78 + v,
        v + PadTo("From:", 78) + v,
        v + blank78 + v,
        "\xC7" + Repeat("\xC4", 78) + "\xB6",
        v + blank78 + v,
        v + PadTo("To:", 78) + v,
        v + blank78 + v,
        "\xD3" + Repeat("\xC4", 78) + "\xBD",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1));
      // The vector counts from 0 and the screen from 1, so index 0 is row 1.
      std::string row = shot.Row(static_cast<int>(i) + 1);
      // Indexes 2 to 8 are rows 3 to 9, and index 5 is the separator in row 6, which has no cells
      // to blank out. String offset 7 is column 8, where the first slot begins. What remains for
      // comparison is the frame and the labels.
      if (i != 5 && i >= 2 && i <= 8)
        row.replace(7, 71, std::string(71, ' '));  // the grid, checked below
      EXPECT_EQ(row, expected[i]);
    }
    for (int row = 11; row <= 20; ++row)
      EXPECT_EQ(shot.Row(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(shot.Row(21), "\xC9" + Repeat("\xCD", 78) + "\xBB");
    EXPECT_EQ(
        shot.Row(22),
        v + " F1 clear to 0    F3 quit      F5 load com   F7 load table   F9  check invert " + v);
    EXPECT_EQ(
        shot.Row(23),
        v + " F2 clear to id                F6 save com   F8 save table   F10 invert table " + v);
    EXPECT_EQ(shot.Row(24), "\xC8" + Repeat("\xCD", 78) + "\xBC");
    // With 24 rows the bottom line of the key box is the last row there is, so there is no row 25
    // to ask for.
    if (rows == 25) {
      EXPECT_EQ(shot.Row(25).substr(0, 20), "  Vornedit 1.1  --  ");
      EXPECT_NE(shot.Row(25).substr(20).find_first_not_of(' '), std::string::npos)
          << "an authorship notice";
    }
    // Drawing must not have added a row, for instance by writing past the lower right corner.
    EXPECT_EQ(console.screen().Rows(), rows);

    ExpectPage(shot, 0, state.document.contents.table);
    // The starting position 3 is the character cell of entry 0. With the page starting at position
    // 1 it lands in column 3 - 1 + 8 = 10, and cursor row 1 is screen row 7.
    EXPECT_EQ(shot.cursorCol, 10);
    EXPECT_EQ(shot.cursorRow, 7);
    EXPECT_EQ(shot.cursorShape, kStartShape);
    EXPECT_EQ(state.document.contents.description, "German national characters    ")
        << "drawing trims only what it shows";
  }
}

// The frames keep their code page 437 glyphs in every display code page;
// everything else (labels, name, description, the table's glyphs) is shown
// in the page chosen.
TEST(MainScreen, OnlyTheFramesAreMarkedAsFrameCells) {
  // The check covers all 2000 cells in both directions: a frame cell that lost its mark fails, and
  // so does a label or grid cell that gained one.
  ConfiguratorState state = LoadedState();
  SnapshotConsole console;
  console.PressExtended(keys::kF3);
  EditGrid(state, console);
  const Screen& screen = console.screen();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // The five horizontal lines: top, separator and bottom of the grid box, then top and bottom
      // of the key box.
      const bool boxLine = row == 2 || row == 6 || row == 10 || row == 21 || row == 24;
      // The side walls stand in columns 1 and 80 of the two boxes. Row 1 is the header, row 25 the
      // footer, and rows 11 to 20 are the empty space between the boxes, so those columns are
      // ordinary cells there.
      const bool side = (col == 1 || col == 80) && row != 1 && row != 25 && (row < 11 || row > 20);
      EXPECT_EQ(screen.FrameCell(col, row), boxLine || side) << "column " << col << " row " << row;
    }
  }
}

// Covers how the internal name on the left and the description on the right share the 80 columns.
// The description is trimmed at its end and set so that it finishes in column 78, with the last
// two columns blank. Where the two meet, the description covers the name.
TEST(MainScreen, HeaderRowVariants) {
  struct Case {
    const char* name;
    Flavour flavour;
    std::string internalName;
    std::string description;
    std::string row;
  };
  // The case built from this takes 20 D, 58 E and 22 F, 100 characters in all. Only the last 78
  // fit, so the D and two of the E are lost and 56 E with 22 F remain. Three different letters
  // show which end was cut.
  const std::string longDescription(100, 'D');
  const std::vector<Case> cases = {
      {"resident driver", Flavour::ResidentDriver, "KBD     ", "Keyboard",
       PadTo("  Internal name: KBD       (resident)", 70) + "Keyboard  "},
      {"empty description", Flavour::Filter, "GERMAN  ", "     ",
       PadTo("  Internal name: GERMAN    (filter)", 80)},
      {"description meets the name: the description wins", Flavour::Filter, "GERMAN  ",
       std::string(50, 'd'),
       std::string("  Internal name: GERMAN    (filter)").substr(0, 28) + std::string(50, 'd') +
           "  "},
      {"description longer than the row shows its end", Flavour::Filter, "GERMAN  ",
       longDescription.substr(0, 20) + std::string(58, 'E') + std::string(22, 'F'),
       std::string(56, 'E') + std::string(22, 'F') + "  "},
      {"long internal name is cut at the screen edge", Flavour::Filter, std::string(90, 'N'), "",
       "  Internal name: " + std::string(63, 'N')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    state.document.image.flavour = c.flavour;
    state.document.contents.internalName = c.internalName;
    state.document.contents.description = c.description;
    testing::SnapshotConsole console;
    // Called directly and not through EditGrid, so no key has to be scripted and only the drawing
    // is tested.
    DrawMainScreen(state, console);
    EXPECT_EQ(console.Row(1), c.row);
    // A character too many in row 1 would wrap and overwrite the corner of the grid box.
    EXPECT_EQ(console.Row(2).substr(0, 1), "\xD6") << "nothing runs over into row 2";
  }
}

// The full redraw that a command asks for puts the page and the cursor back
// at the start; a redraw of the screen alone keeps them. The drawing itself
// leaves the document alone (the description keeps the blanks that the
// header row does not show).
TEST(MainScreen, ARedrawDrawsEverythingAndOnlyTheFullOneResetsPageAndCursor) {
  struct Case {
    const char* name;
    // The request is a plain function pointer, so both ways of asking for a redraw run through the
    // same steps and differ only in the expected view.
    void (*ask)(ConfiguratorState&);
    std::int16_t pos, first;
    std::uint8_t row;
  };
  const Case cases[] = {
      {"full redraw", RedrawAll, 3, 1, 1},
      {"the screen alone", RedrawScreen, 700, 641, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    // The fields are cursor position, cursor row, first position and the redraw flag. The flag
    // starts as false, so the redraw seen below comes from the request alone.
    state.view = View{700, 3, 641, false};
    // A full copy, taken before the drawing, to compare the texts with afterwards.
    const Document before = state.document;
    ScriptedConsole console;
    console.screen().Write("left over");
    c.ask(state);
    console.PressExtended(keys::kF1);
    EXPECT_EQ(EditGrid(state, console), KeyValue::Extended(keys::kF1));
    EXPECT_EQ(state.view.firstPos, c.first);
    EXPECT_EQ(state.view.cursorPos, c.pos);
    EXPECT_EQ(state.view.cursorRow, c.row);
    // EditGrid has to clear the flag once it has drawn. Left set, it would bring on another redraw
    // the next time the grid is entered.
    EXPECT_FALSE(state.view.redraw);
    EXPECT_EQ(state.document.contents.description, before.contents.description);
    EXPECT_EQ(state.document.contents.internalName, before.contents.internalName);
    EXPECT_EQ(console.Row(1).substr(0, 24), "  Internal name: GERMAN ")
        << "drawn over what was left";
    EXPECT_EQ(console.Row(1).substr(52), "German national characters  ");
    // Turns a position into an entry number: position 641 gives (641 - 1) / 4 = 160, and position
    // 1 gives entry 0.
    std::string first = std::to_string((c.first - 1) / 4);
    first.insert(0, 3 - first.size(), ' ');
    EXPECT_EQ(console.Row(3).substr(7, 3), first) << "the page's first entry";
  }
}

// Draws one entry alone, without a page around it. The offset is that of the slot within the page,
// four columns per slot, from 0 for the first to 68 for the last. The values include 7, 10 and 13,
// which a terminal would carry out instead of showing.
TEST(DrawEntry, CellsOfBothBlocks) {
  struct Case {
    std::uint8_t value;
    std::uint8_t offset;
    const char* decimal;
    const char* hex;
  };
  const Case cases[] = {{0, 0, "  0", "x00"},   {7, 4, "  7", "x07"},    {10, 8, " 10", "x0A"},
                        {13, 12, " 13", "x0D"}, {171, 40, "171", "xAB"}, {255, 68, "255", "xFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decimal);
    ScriptedConsole console;
    // Parks the cursor away from the grid, so DrawEntry has to find the place of each cell by
    // itself.
    console.screen().GotoXY(40, 20);
    // Both blocks get the same value, which lets one set of expectations serve the mirrored rows
    // of From and To.
    DrawEntry(console, c.value, c.offset, Block::To);
    DrawEntry(console, c.value, c.offset, Block::From);
    // The first slot begins in column 8, so offset 68 puts the last one in columns 76 to 78.
    const int col = c.offset + 8;
    const Screen& screen = console.screen();
    for (int row : {3, 9})
      EXPECT_EQ(console.Row(row).substr(static_cast<std::size_t>(col - 1), 3), c.decimal);
    for (int row : {4, 8})
      EXPECT_EQ(console.Row(row).substr(static_cast<std::size_t>(col - 1), 3), c.hex);
    for (int row : {5, 7}) {
      EXPECT_EQ(screen.Cell(col + 2, row), c.value) << "the glyph cell holds the code itself";
      EXPECT_EQ(screen.Cell(col, row), ' ');
      EXPECT_EQ(screen.Cell(col + 3, row), ' ') << "a control code must not act";
      // Looks at the hex row next to this character row, row 4 for row 5 and row 8 for row 7. The
      // low digit must still stand in the glyph's column, which it would not if the control code
      // had moved the output.
      EXPECT_EQ(screen.Cell(col + 2, row + 1 == 6 ? 4 : 8), c.hex[2]);
    }
    // Value 7 is the bell. Written as text instead of as a cell it would sound here.
    EXPECT_EQ(console.screen().TakeBells(), 0);
  }
}

// The codes 7, 8, 10 and 13 are bell, backspace, line feed and carriage return. Each has to end up
// as a code in its own cell, four columns apart from column 10 on, with nothing sounded and
// nothing shifted.
TEST(DrawGridPage, ZeroShowsBlankAndControlCodesShowTheirGlyphs) {
  ConfiguratorState state = LoadedState();
  state.document.contents.table.fill(0);
  state.document.contents.table[1] = 7;
  state.document.contents.table[2] = 8;
  state.document.contents.table[3] = 10;
  state.document.contents.table[4] = 13;
  SnapshotConsole console;
  console.PressExtended(keys::kF1);
  EditGrid(state, console);
  Screen& screen = console.screen();
  EXPECT_EQ(screen.Cell(10, 7), 0);
  EXPECT_EQ(screen.Cell(14, 7), 7);
  EXPECT_EQ(screen.Cell(18, 7), 8);
  EXPECT_EQ(screen.Cell(22, 7), 10);
  EXPECT_EQ(screen.Cell(26, 7), 13);
  EXPECT_EQ(screen.Cell(11, 7), ' ');
  // A line feed or carriage return that took effect would let later output run over the left wall
  // of the box.
  EXPECT_EQ(console.Row(8).substr(0, 1), "\xBA");
  EXPECT_EQ(screen.TakeBells(), 0);
  EXPECT_EQ(console.shots[0].cursorShape, kStartShape) << "the cursor is shown again after drawing";
}

// Notes, at every use of the screen, its cursor shape and the grid rows 3 to
// 9, so a test can tell which shape stood while cells of the grid changed.
class ShapeWatchingConsole : public ScriptedConsole {
 public:
  // Overrides the accessor and records the state before handing the screen out. A change made
  // through the returned reference therefore shows up in the record of the next use, not in its
  // own.
  Screen& screen() override {
    Screen& s = ScriptedConsole::screen();
    std::string grid;
    // The rows are joined to one string, so comparing two uses is enough to see whether any cell
    // of the grid changed between them.
    for (int row = 3; row <= 9; ++row) grid += s.RowText(row);
    uses.push_back({s.CursorShape(), grid});
    return s;
  }
  struct Use {
    CursorShape shape;
    std::string grid;
  };
  std::vector<Use> uses;
};

// Watches the drawing from outside: for each change of the grid rows the cursor must be hidden,
// and at the end the configured shape must be back.
TEST(DrawGridPage, TheCursorIsHiddenWhileThePageIsDrawn) {
  ConfiguratorState state = LoadedState();
  // The console starts with an undrawn grid, so drawing this page is sure to change the rows that
  // are watched.
  state.document.contents.table.fill(0x41);
  state.view.firstPos = 1;
  state.view.cursorPos = 3;
  ShapeWatchingConsole console;
  console.screen().SetCursorShape(kStartShape);
  // Setting the shape went through the watching accessor too. Those records belong to the
  // preparation and would mix with the ones from the drawing.
  console.uses.clear();
  DrawGridPage(state, console);

  ASSERT_FALSE(console.uses.empty());
  bool drawn = false;
  // A change between two uses was made under the shape the later use finds.
  for (std::size_t i = 1; i < console.uses.size(); ++i) {
    // Uses that left the grid as it was, such as setting the shape or placing the cursor, say
    // nothing about the rule.
    if (console.uses[i].grid == console.uses[i - 1].grid) continue;
    drawn = true;
    EXPECT_EQ(console.uses[i].shape, HiddenCursorShape) << "use " << i;
  }
  // Without this the loop would pass even if no change of the grid had been seen at all.
  EXPECT_TRUE(drawn);
  // The qualified call goes past the override and reads the shape without adding another record.
  EXPECT_EQ(console.ScriptedConsole::screen().CursorShape(), kStartShape);
}

// DrawGridPage moves firstPos just far enough to bring the cursor's entry into view. Position 75
// is entry 18, one beyond a page of 0 to 17, so the page becomes 1 to 18 and firstPos 5. Position
// 1023 is entry 255, so the page starts at entry 238, position 4 * 238 + 1 = 953.
TEST(DrawGridPage, MovesThePageOnlyAsFarAsNeeded) {
  struct Case {
    const char* name;
    std::int16_t cursorPos, firstPos, expectedFirst;
  };
  const Case cases[] = {
      {"cursor on the page", 71, 1, 1},
      {"cursor one entry past the last shown", 75, 1, 5},
      {"cursor before the first shown", 7, 9, 5},
      {"cursor far below the page", 3, 953, 1},
      {"cursor on entry 255", 1023, 1, 953},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    state.view.cursorPos = c.cursorPos;
    state.view.firstPos = c.firstPos;
    ScriptedConsole console;
    DrawGridPage(state, console);
    EXPECT_EQ(state.view.firstPos, c.expectedFirst);
    EXPECT_EQ(console.screen().CursorShape(), kStartShape);
    const int first = (c.expectedFirst - 1) / 4;
    // Pads the entry number to three columns by hand, as the decimal row shows it.
    EXPECT_EQ(console.Row(3).substr(7, 3), (first < 10    ? "  "
                                            : first < 100 ? " "
                                                          : "") +
                                               std::to_string(first));
  }
}

// --- Keys ------------------------------------------------------------------

struct MoveCase {
  const char* name;
  // Positions run along all 256 entries, four to an entry, like the columns of the page. Entry e
  // has its hundreds at 4e + 1, tens or high hex digit at 4e + 2, and units, low hex digit or
  // character at 4e + 3. Entry 255 therefore ends at 1023, the largest position.
  std::int16_t pos;
  // 1 is the character row, 2 the hex row and 3 the decimal row of the To block, which are screen
  // rows 7, 8 and 9.
  std::uint8_t row;
  std::int16_t first;  // 0: a redraw is asked for
  std::vector<Key> keys;
  std::int16_t expectedPos;
  std::uint8_t expectedRow;
  std::int16_t expectedFirst;
};

// Each case sets a position, runs the keys and checks cursor, page and screen. Left and right go
// from digit to digit and skip cells the row does not use: in the hex row 7 is followed by 10,
// since 9 would be the x. A page move is 18 entries, 72 positions, so 71 becomes 143, and it stops
// at the first or last entry.
TEST(EditGrid, CursorMoves) {
  const Key left = X(keys::kLeft), right = X(keys::kRight), up = X(keys::kUp),
            down = X(keys::kDown);
  const Key home = X(keys::kHome), end = X(keys::kEnd), pgUp = X(keys::kPgUp),
            pgDn = X(keys::kPgDn);
  const std::vector<MoveCase> cases = {
      {"a full redraw resets the cursor whatever it held", 500, 3, 0, {}, 3, 1, 1},
      {"end: entry 255's last cell, page 238..255", 3, 1, 1, {end}, 1023, 1, 953},
      {"end in the decimal row", 1, 3, 1, {end}, 1023, 3, 953},
      {"home: character cell of entry 0", 1023, 1, 953, {home}, 3, 1, 1},
      {"home in the hex row: high digit", 1023, 2, 953, {home}, 2, 2, 1},
      {"home in the decimal row: hundreds", 1023, 3, 953, {home}, 1, 3, 1},
      {"decimal right from entry 17's units moves the page by one", 71, 3, 1, {right}, 73, 3, 5},
      {"character right", 3, 1, 1, {right}, 7, 1, 1},
      {"character left", 7, 1, 1, {left}, 3, 1, 1},
      {"hex right: high, low, next high", 6, 2, 1, {right, right}, 10, 2, 1},
      {"hex left: low, high, previous low", 10, 2, 1, {left, left, left}, 3, 2, 1},
      {"decimal right: hundreds, tens, units, next hundreds",
       5,
       3,
       1,
       {right, right, right},
       9,
       3,
       1},
      {"decimal left: next hundreds, units, tens, hundreds, previous units",
       9,
       3,
       1,
       {left, left, left, left},
       3,
       3,
       1},
      {"right on 1023 stays", 1023, 1, 953, {right}, 1023, 1, 953},
      {"right on 1023 stays (decimal)", 1023, 3, 953, {right}, 1023, 3, 953},
      {"left on entry 0 stays (character)", 3, 1, 1, {left}, 3, 1, 1},
      {"left on entry 0 stays (hex)", 2, 2, 1, {left}, 2, 2, 1},
      {"left on entry 0 stays (decimal)", 1, 3, 1, {left}, 1, 3, 1},
      {"left from the first shown moves the page back by one", 21, 3, 21, {left}, 19, 3, 17},
      {"pgdn from the first shown: new entry shown last", 3, 1, 1, {pgDn}, 75, 1, 5},
      {"pgdn from the last shown: page by 18", 71, 1, 1, {pgDn}, 143, 1, 73},
      {"pgdn within the last 18 entries goes to 1023", 963, 1, 953, {pgDn}, 1023, 1, 953},
      {"pgdn within the last 18 entries (decimal)", 961, 3, 953, {pgDn}, 1023, 3, 953},
      {"pgup within the first 18 entries: entry 0's first cell (hex)", 42, 2, 1, {pgUp}, 2, 2, 1},
      {"pgup within the first 18 entries (character)", 43, 1, 1, {pgUp}, 3, 1, 1},
      {"pgup within the first 18 entries (decimal)", 41, 3, 1, {pgUp}, 1, 3, 1},
      {"pgup from the first shown: page by 18", 363, 1, 361, {pgUp}, 291, 1, 289},
      {"pgup from 73 goes to position 1", 73, 3, 5, {pgUp}, 1, 3, 1},
      {"up from hundreds lands on the high digit", 1, 3, 1, {up}, 2, 2, 1},
      {"up again lands on the character cell", 1, 3, 1, {up, up}, 3, 1, 1},
      {"up in the character row stays", 3, 1, 1, {up}, 3, 1, 1},
      {"down from the character cell lands on the low digit", 3, 1, 1, {down}, 3, 2, 1},
      {"down again lands on the units digit", 3, 1, 1, {down, down}, 3, 3, 1},
      {"down in the decimal row stays", 2, 3, 1, {down}, 2, 3, 1},
      {"down from tens keeps tens for decimal, high for hex", 6, 3, 1, {up, down}, 6, 3, 1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    SnapshotConsole console;
    if (c.first != 0) {
      // Draws the frame first, then clears the redraw flag, then sets the view. In this order
      // EditGrid finds a finished screen and takes over the position of the case instead of
      // resetting it.
      DrawMainScreen(state, console);
      state.view.redraw = false;
      state.view.cursorPos = c.pos;
      state.view.cursorRow = c.row;
      state.view.firstPos = c.first;
    } else {
      state.view.cursorPos = c.pos;
      state.view.cursorRow = c.row;
      // Asked for after the cursor was set, so the case shows that the values it held are thrown
      // away.
      RedrawAll(state);
    }
    testing::Script(console, c.keys);
    console.PressExtended(keys::kF1);
    ASSERT_NO_THROW(EditGrid(state, console));
    EXPECT_EQ(state.view.cursorPos, c.expectedPos);
    EXPECT_EQ(state.view.cursorRow, c.expectedRow);
    EXPECT_EQ(state.view.firstPos, c.expectedFirst);
    EXPECT_EQ(console.Beeps(), 0);
    EXPECT_FALSE(state.document.tableChanged);
    // The last snapshot was taken when F1 was read, so it shows the screen after all the keys of
    // the case.
    const testing::Snapshot& shot = console.shots.back();
    // The general rule for the screen column: position 75 on a page that starts at 5 stands in
    // column 75 - 5 + 8 = 78.
    EXPECT_EQ(shot.cursorCol, c.expectedPos - c.expectedFirst + 8);
    EXPECT_EQ(shot.cursorRow, c.expectedRow + 6);
    ExpectPage(shot, (c.expectedFirst - 1) / 4, state.document.contents.table);
  }
}

// A command moves the cursor to an entry without knowing the grid's layout:
// the entry's first cell in the cursor's row, the page moving as little as
// needed; the grid then shows it there.
TEST(EditGrid, MoveCursorToEntry) {
  // The target depends on the row: entry 5 is position 23 in the character row. Entry 0x41, which
  // is 65, is 4 * 65 + 2 = 262 in the hex row. Shown as the last of 18 it needs the page to start
  // at entry 48, position 193.
  struct Case {
    const char* name;
    std::int16_t pos;
    std::uint8_t row;
    std::int16_t first;
    std::uint8_t entry;
    std::int16_t expectedPos, expectedFirst;
  };
  const Case cases[] = {
      {"on the page: the page stays", 3, 1, 1, 5, 23, 1},
      {"the last entry shown", 3, 1, 1, 17, 71, 1},
      {"one after the page: it moves by one", 3, 1, 1, 18, 75, 5},
      {"far after: the entry shown last", 6, 2, 1, 0x41, 262, 193},
      {"before the page: the entry shown first", 1021, 3, 953, 0, 1, 1},
      {"before, in the middle", 1021, 3, 953, 100, 401, 401},
      {"the hex row's low digit goes to the high digit", 15, 2, 1, 3, 14, 1},
      {"the same entry's tens go to its hundreds", 450, 3, 401, 112, 449, 401},
      {"entry 255 in the decimal row", 3, 3, 1, 255, 1021, 953},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    // The redraw flag is false, so the later EditGrid keeps the position that MoveCursorToEntry
    // worked out.
    state.view = View{c.pos, c.row, c.first, false};
    MoveCursorToEntry(state.view, c.entry);
    EXPECT_EQ(state.view.cursorPos, c.expectedPos);
    EXPECT_EQ(state.view.cursorRow, c.row);
    EXPECT_EQ(state.view.firstPos, c.expectedFirst);
    // CursorEntry has to undo the move, whichever digit or cell of the entry the cursor was put
    // on.
    EXPECT_EQ(CursorEntry(state.view), c.entry);

    SnapshotConsole console;
    DrawMainScreen(state, console);
    console.PressExtended(keys::kF1);
    ASSERT_NO_THROW(EditGrid(state, console));
    EXPECT_EQ(state.view.cursorPos, c.expectedPos) << "the grid takes the cell as it is";
    EXPECT_EQ(state.view.firstPos, c.expectedFirst);
    EXPECT_EQ(console.shots.back().cursorCol, c.expectedPos - c.expectedFirst + 8);
    EXPECT_EQ(console.shots.back().cursorRow, c.row + 6);
  }
}

// Counts through the scan codes from F1 to F10, which follow one another without a gap. EditGrid
// only reports the key, and carrying out the command is left to its caller.
TEST(EditGrid, EveryFunctionKeyEndsItWithItsScanCode) {
  for (std::uint8_t key = keys::kF1; key <= keys::kF10; ++key) {
    SCOPED_TRACE(static_cast<int>(key));
    ConfiguratorState state = LoadedState();
    SnapshotConsole console;
    // The step to the right takes the cursor from 3 to 7 first, so a grid that put the cursor back
    // on leaving would be noticed.
    console.PressExtended(keys::kRight).PressExtended(key);
    EXPECT_EQ(EditGrid(state, console), KeyValue::Extended(key));
    EXPECT_EQ(state.view.cursorPos, 7) << "the cursor stays where it was";
    // The whole script was used up: both keys were read.
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
  }
}

// An unknown key must not end the grid either. The F1 after it is still read, and the one beep and
// the unchanged table show that the key was refused rather than taken as a value.
TEST(EditGrid, KeysWithoutAMeaningBeepAndChangeNothing) {
  const std::uint8_t scanCodes[] = {keys::kIns,      keys::kDel,       keys::kShiftF1,
                                    keys::kShiftF10, keys::kCtrlLeft,  keys::kCtrlRight,
                                    keys::kCtrlHome, 0x2D /* Alt-X */, keys::kUnknown};
  for (std::uint8_t scan : scanCodes) {
    SCOPED_TRACE(static_cast<int>(scan));
    ConfiguratorState state = LoadedState();
    SnapshotConsole console;
    console.PressExtended(keys::kRight).PressExtended(scan).PressExtended(keys::kF1);
    EditGrid(state, console);
    EXPECT_EQ(console.Beeps(), 1);
    EXPECT_EQ(console.Sounds()[0], (std::pair<int, int>{440, 100}));
    EXPECT_EQ(state.view.cursorPos, 7);
    EXPECT_EQ(state.view.cursorRow, 1);
    EXPECT_FALSE(state.document.tableChanged);
    EXPECT_EQ(state.document.contents.table, IdentityTable());
  }
}

// --- Edits -----------------------------------------------------------------

struct EditCase {
  // One key typed on one cell. If it is refused, the value and the position stay as they were and
  // there is one beep. If it is accepted, the cursor moves on to the next cell of the same row.
  const char* name;
  std::uint8_t row;
  std::int16_t pos;     // on entry 1, 254 or 255
  std::uint8_t before;  // value of the entry under the cursor
  std::uint8_t key;
  bool accepted;
  std::uint8_t after;
  std::int16_t posAfter;
};

// In the character row any code is a value, even enter and esc. In the other rows a digit replaces
// the one under the cursor, and the result counts as a whole: 2 on the hundreds of 55 gives 255
// and is taken, on 56 it would give 256 and is refused. Typing the digit already there still marks
// the table as changed.
TEST(EditGrid, EditsOfTheThreeRows) {
  const std::vector<EditCase> cases = {
      {"character: a letter", 1, 7, 1, 'A', true, 'A', 11},
      {"character: enter is a value", 1, 7, 1, keys::kEnter, true, 13, 11},
      {"character: esc is a value", 1, 7, 1, keys::kEsc, true, 27, 11},
      {"character: backspace is a value", 1, 7, 1, keys::kBackspace, true, 8, 11},
      {"character: tab is a value", 1, 7, 1, keys::kTab, true, 9, 11},
      {"character: ctrl-c is a value", 1, 7, 1, keys::kCtrlC, true, 3, 11},
      {"character: 255", 1, 7, 1, 0xFF, true, 255, 11},
      {"hex high digit", 2, 6, 0x12, '7', true, 0x72, 7},
      {"hex low digit", 2, 7, 0x12, 'F', true, 0x1F, 10},
      {"hex lower-case a to f", 2, 6, 0x00, 'a', true, 0xA0, 7},
      {"hex lower-case f low", 2, 7, 0x00, 'f', true, 0x0F, 10},
      {"hex G is refused", 2, 6, 0x12, 'G', false, 0x12, 6},
      {"hex g is refused", 2, 7, 0x12, 'g', false, 0x12, 7},
      {"hex blank is refused", 2, 7, 0x12, ' ', false, 0x12, 7},
      {"decimal hundreds", 3, 5, 55, '2', true, 255, 6},
      {"decimal tens", 3, 6, 105, '3', true, 135, 7},
      {"decimal units", 3, 7, 120, '7', true, 127, 9},
      {"decimal: the digit already shown is an edit", 3, 7, 5, '5', true, 5, 9},
      {"decimal over 255 is refused (hundreds)", 3, 5, 56, '2', false, 56, 5},
      {"decimal over 255 is refused (tens)", 3, 6, 200, '9', false, 200, 6},
      {"decimal over 255 is refused (units)", 3, 7, 250, '6', false, 250, 7},
      {"decimal 3 hundreds is refused", 3, 5, 0, '3', false, 0, 5},
      {"decimal: a letter is refused", 3, 6, 10, 'a', false, 10, 6},
      {"decimal: entry 255's last cell keeps the cursor", 3, 1023, 200, '1', true, 201, 1023},
      {"hex: entry 255's last cell keeps the cursor", 2, 1023, 0xF0, 'E', true, 0xFE, 1023},
      {"character: entry 255 keeps the cursor", 1, 1023, 0, 'z', true, 'z', 1023},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    SnapshotConsole console;
    DrawMainScreen(state, console);
    state.view.redraw = false;
    // Only the cursor is set, not the page. For entry 255 the grid has to move the page itself.
    state.view.cursorPos = c.pos;
    state.view.cursorRow = c.row;
    // The three cells of an entry, 4e + 1 to 4e + 3, all give e: positions 5, 6 and 7 belong to
    // entry 1 and 1023 to entry 255.
    const auto entry = static_cast<std::size_t>(c.pos / 4);
    state.document.contents.table[entry] = c.before;
    // F2 ends the grid without clearing the table, since EditGrid does not carry out commands. The
    // typed value is therefore still there to be checked.
    console.Press(c.key).PressExtended(keys::kF2);
    EditGrid(state, console);
    EXPECT_EQ(state.document.contents.table[entry], c.after);
    EXPECT_EQ(state.document.tableChanged, c.accepted);
    EXPECT_EQ(console.Beeps(), c.accepted ? 0 : 1);
    EXPECT_EQ(state.view.cursorPos, c.posAfter);
    // Works on a copy. With the edited entry put back to its own index, the rest must equal the
    // identity table, which checks the other 255 entries in one comparison.
    TranslationTable others = state.document.contents.table;
    others[entry] = static_cast<std::uint8_t>(entry);
    EXPECT_EQ(others, IdentityTable()) << "no other entry changes";
    // The entry is shown with its new value at once.
    const testing::Snapshot& shot = console.shots.back();
    // The column of the entry's first cell, position 4e + 1 less firstPos plus 8. Entry 1 on the
    // first page gives 12, and entry 255 on a page starting at 953 gives 76. The page is read
    // after the edit, because the grid may have moved it.
    const int col = 4 * static_cast<int>(entry) - state.view.firstPos + 9;
    std::string dec = std::to_string(c.after);
    dec.insert(0, 3 - dec.size(), ' ');
    EXPECT_EQ(shot.Cells(9, col, col + 2), dec);
    EXPECT_EQ(shot.Cells(8, col, col + 2), "x" + HexByte(c.after));
    // The glyph is in column col + 2, and the string counts from 0, hence col + 1. The cast keeps
    // codes above 127 from comparing as negative numbers.
    EXPECT_EQ(static_cast<std::uint8_t>(shot.Row(7)[static_cast<std::size_t>(col + 1)]), c.after);
  }
}

// Down from the character cell lands on the low digit of entry 0, so Home is needed to reach its
// high digit. The four digits then fill 0x41 and 0x42, and the cursor ends on the high digit of
// entry 2, position 10.
TEST(EditGrid, TypingRunsAlongTheRow) {
  ConfiguratorState state = LoadedState();
  SnapshotConsole console;
  console.PressExtended(keys::kDown)
      .PressExtended(keys::kHome)
      .Type("4142")
      .PressExtended(keys::kF1);
  EditGrid(state, console);
  EXPECT_EQ(state.document.contents.table[0], 0x41);
  EXPECT_EQ(state.document.contents.table[1], 0x42);
  EXPECT_EQ(state.view.cursorPos, 10);
  EXPECT_EQ(console.Row(7).substr(9, 1), "A");
  EXPECT_EQ(console.Row(7).substr(13, 1), "B");
}

// PgDn goes from 3 to 75 and moves the page to 1 to 18, and Down keeps the position in the hex
// row. Coming back after a command must keep that view and still draw the table afresh.
TEST(EditGrid, EnteringAgainWithoutRedrawKeepsCursorAndShowsNewValues) {
  ConfiguratorState state = LoadedState();
  SnapshotConsole console;
  console.PressExtended(keys::kPgDn).PressExtended(keys::kDown).PressExtended(keys::kF9);
  EditGrid(state, console);
  ASSERT_EQ(state.view.cursorPos, 75);
  state.document.contents.table[18] = 0;  // a command changed the table but left firstPos alone
  // Drops the snapshots of the first visit, so that index 0 is the first screen of the second one.
  console.shots.clear();
  console.PressExtended(keys::kF1);
  EditGrid(state, console);
  EXPECT_EQ(state.view.cursorPos, 75);
  EXPECT_EQ(state.view.cursorRow, 2);
  EXPECT_EQ(state.view.firstPos, 5);
  // The second argument is the page's first entry: firstPos 5 is entry 1. The changed entry 18 is
  // the last one shown.
  ExpectPage(console.shots[0], 1, state.document.contents.table);
  EXPECT_EQ(console.shots[0].cursorCol, 78);
  EXPECT_EQ(console.shots[0].cursorRow, 8);
}

// --- The mouse -------------------------------------------------------------

// The grid as it stands before a mouse event: a page and a cursor that the
// event is to move or keep.
struct GridStart {
  std::int16_t pos;
  std::uint8_t row;
  std::int16_t first;
};

// Brings the grid to a given view without any key. Drawing comes first and the flag is cleared
// before the view is set, so EditGrid starts from exactly this page and cursor.
void StartGrid(ConfiguratorState& state, SnapshotConsole& console, const GridStart& start) {
  DrawMainScreen(state, console);
  state.view.redraw = false;
  state.view.cursorPos = start.pos;
  state.view.cursorRow = start.row;
  state.view.firstPos = start.first;
}

struct ClickCase {
  const char* name;
  GridStart start;
  // Both count from 1, as on the screen.
  int col, row;  // the cell clicked
  std::int16_t expectedPos;
  std::uint8_t expectedRow;
};

TEST(EditGrid, AClickOnTheBlocksPutsTheCursorOnTheEntryClicked) {
  // Entry 10 is far from the cells clicked, so a click that did nothing cannot pass for one that
  // worked.
  const GridStart middle{42, 2, 1};    // entry 10's high digit, entries 0..17 shown
  const GridStart later{403, 1, 401};  // entries 100..117 shown
  // A click at column c means position c - 8 + first, then the nearest cell its row allows. Column
  // 12 in the character row gives 5 and goes on to 7, the glyph of entry 1. Column 76 on the page
  // starting at 401 gives 469, in entry 117. The From block cannot be edited, so a click there
  // leads to the character cell of the To block.
  const std::vector<ClickCase> cases = {
      {"To character cell", middle, 10, 7, 3, 1},
      {"To character row, the blank left of the glyph", middle, 12, 7, 7, 1},
      {"To character row, last entry shown", middle, 78, 7, 71, 1},
      {"To hex row, the x leads to the high digit", middle, 8, 8, 2, 2},
      {"To hex row, high digit", middle, 13, 8, 6, 2},
      {"To hex row, low digit", middle, 14, 8, 7, 2},
      {"To decimal row, hundreds", middle, 12, 9, 5, 3},
      {"To decimal row, tens", middle, 13, 9, 6, 3},
      {"To decimal row, units of the last entry shown", middle, 78, 9, 71, 3},
      {"From decimal row: the entry's character cell", middle, 16, 3, 11, 1},
      {"From hex row: the entry's character cell", middle, 8, 4, 3, 1},
      {"From character row: the entry's character cell", middle, 78, 5, 71, 1},
      {"a later page: To decimal tens of entry 100", later, 9, 9, 402, 3},
      {"a later page: From cell of entry 117", later, 76, 3, 471, 1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = LoadedState();
    SnapshotConsole console;
    StartGrid(state, console, c.start);
    console.Click(c.col, c.row).PressExtended(keys::kF1);
    EXPECT_EQ(EditGrid(state, console), KeyValue::Extended(keys::kF1));
    EXPECT_EQ(state.view.cursorPos, c.expectedPos);
    EXPECT_EQ(state.view.cursorRow, c.expectedRow);
    EXPECT_EQ(state.view.firstPos, c.start.first) << "the page stays";
    EXPECT_EQ(console.Beeps(), 0);
    EXPECT_FALSE(state.document.tableChanged);
    const testing::Snapshot& shot = console.shots.back();
    EXPECT_EQ(shot.cursorCol, c.expectedPos - c.start.first + 8);
    EXPECT_EQ(shot.cursorRow, c.expectedRow + 6);
  }
}

// A typed key after the click edits the entry clicked, in the row clicked.
TEST(EditGrid, TypingAfterAClickEditsTheCellClicked) {
  ConfiguratorState state = LoadedState();
  SnapshotConsole console;
  StartGrid(state, console, {3, 1, 1});
  // Column 22 in row 8 is position 15, the low digit of entry 3, so f turns 0x03 into 0x0F. Column
  // 33 in row 9 is position 26, the tens of entry 6, so 2 turns 006 into 026. The second click
  // also has to take the cursor away from where the first edit left it.
  console.Click(22, 8).Type("f").Click(33, 9).Type("2").PressExtended(keys::kF1);
  EditGrid(state, console);
  EXPECT_EQ(state.document.contents.table[3], 0x0F) << "the low hex digit of entry 3";
  EXPECT_EQ(state.document.contents.table[6], 26) << "the tens digit of entry 6";
  EXPECT_EQ(state.view.cursorPos, 27) << "on to the units digit";
  EXPECT_EQ(state.view.cursorRow, 3);
}

// Covers the gaps between entries, the labels, the frames, the empty rows, header and footer, and
// the blanks right beside the key labels. Such a click is ignored in silence, unlike a key without
// a meaning, which beeps.
TEST(EditGrid, AClickOutsideTheCellsAndLabelsIsDroppedWithoutASound) {
  const std::vector<std::pair<int, int>> cells = {
      {11, 7},  // the blank column between two entries
      {79, 9},  // right of the last entry
      {7, 8},   // the "To:" label's column
      {2, 4},   // "From:"
      {10, 6},  // the separator between the blocks
      {10, 2},  {10, 10}, {30, 1},  {40, 15}, {40, 21},
      {40, 24}, {40, 25}, {1, 22},  // the box's edge
      {2, 22},                      // the blank in front of "F1 clear to 0"
      {16, 22}, {19, 22}, {27, 22}, {17, 23}, {79, 23},
  };
  for (const auto& [col, row] : cells) {
    SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
    ConfiguratorState state = LoadedState();
    SnapshotConsole console;
    StartGrid(state, console, {42, 2, 1});
    // F4 has no label on the screen. If F4 comes back, it came from the script and not from the
    // click being taken for some key label.
    console.Click(col, row).PressExtended(keys::kF4);
    EXPECT_EQ(EditGrid(state, console), KeyValue::Extended(keys::kF4)) << "the click ended nothing";
    EXPECT_EQ(state.view.cursorPos, 42);
    EXPECT_EQ(state.view.cursorRow, 2);
    EXPECT_EQ(console.Beeps(), 0);
    EXPECT_FALSE(state.document.tableChanged);
  }
}

// Runs the same start once with the key and once with the wheel and compares the results, so the
// paging rules need not be repeated here. The places include a spot in the row of key labels and
// the corners of the screen, since where the wheel is turned must make no difference.
TEST(EditGrid, TheWheelPagesAsPgUpAndPgDnWhereverItIsTurned) {
  struct Case {
    const char* name;
    GridStart start;
    Key wheel;
    std::uint8_t key;  // the key it stands for
  };
  const std::vector<Case> cases = {
      {"down from the first shown", {3, 1, 1}, M(MouseKind::WheelDown, 40, 8), keys::kPgDn},
      {"down from the last shown", {71, 3, 1}, M(MouseKind::WheelDown, 10, 15), keys::kPgDn},
      {"down within the last 18", {963, 1, 953}, M(MouseKind::WheelDown, 1, 1), keys::kPgDn},
      {"up from the first shown", {363, 1, 361}, M(MouseKind::WheelUp, 40, 22), keys::kPgUp},
      {"up within the first 18", {42, 2, 1}, M(MouseKind::WheelUp, 80, 25), keys::kPgUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState byKey = LoadedState();
    SnapshotConsole keyConsole;
    StartGrid(byKey, keyConsole, c.start);
    keyConsole.PressExtended(c.key).PressExtended(keys::kF1);
    EditGrid(byKey, keyConsole);

    ConfiguratorState byWheel = LoadedState();
    SnapshotConsole wheelConsole;
    StartGrid(byWheel, wheelConsole, c.start);
    testing::Script(wheelConsole, {c.wheel, X(keys::kF1)});
    ASSERT_NO_THROW(EditGrid(byWheel, wheelConsole));

    // The comparisons below would also hold if neither key nor wheel did anything, so the move
    // itself has to be shown.
    EXPECT_NE(byWheel.view.cursorPos, c.start.pos) << "the wheel moved the cursor";
    EXPECT_EQ(byWheel.view.cursorPos, byKey.view.cursorPos);
    EXPECT_EQ(byWheel.view.cursorRow, byKey.view.cursorRow);
    EXPECT_EQ(byWheel.view.firstPos, byKey.view.firstPos);
    EXPECT_EQ(wheelConsole.Beeps(), 0);
    // Compares the complete screens, not only the view values.
    EXPECT_EQ(wheelConsole.shots.back().rows, keyConsole.shots.back().rows);
  }
}

TEST(EditGrid, AClickOnAKeyLabelIsThatFunctionKey) {
  struct Case {
    std::uint8_t key;
    // Columns from the F to the last character of the text, both included. The blanks around the
    // label do not belong to it.
    int row, firstCol, lastCol;  // where its label stands
  };
  const Case cases[] = {
      {keys::kF1, 22, 3, 15},  {keys::kF3, 22, 20, 26}, {keys::kF5, 22, 33, 43},
      {keys::kF7, 22, 47, 59}, {keys::kF9, 22, 63, 78}, {keys::kF2, 23, 3, 16},
      {keys::kF6, 23, 33, 43}, {keys::kF8, 23, 47, 59}, {keys::kF10, 23, 63, 78},
  };
  for (const Case& c : cases) {
    // The two ends show that the clickable range is exact on the inside, and the middle one falls
    // within the text. The columns just outside are covered by the test of dropped clicks.
    for (int col : {c.firstCol, (c.firstCol + c.lastCol) / 2, c.lastCol}) {
      SCOPED_TRACE(std::to_string(c.key - keys::kF1 + 1) + " at column " + std::to_string(col));
      ConfiguratorState state = LoadedState();
      SnapshotConsole console;
      StartGrid(state, console, {42, 2, 1});
      // No key follows in the script, so the click alone has to end the grid.
      console.Click(col, c.row);
      EXPECT_EQ(EditGrid(state, console), KeyValue::Extended(c.key));
      EXPECT_EQ(state.view.cursorPos, 42) << "the cursor stays where it was";
      EXPECT_EQ(console.Beeps(), 0);
      // The label clicked is the one drawn there.
      const std::string label =
          console.Row(c.row).substr(static_cast<std::size_t>(c.firstCol - 1),
                                    static_cast<std::size_t>(c.lastCol - c.firstCol + 1));
      // Ties the clickable range to the text on the screen: it has to begin with the key's own
      // name, up to the first blank.
      EXPECT_EQ(label.substr(0, label.find(' ')), "F" + std::to_string(c.key - keys::kF1 + 1));
      // The last column still holds a character of the label, so the range does not reach into the
      // blanks behind it.
      EXPECT_NE(label.back(), ' ');
    }
  }
}

}  // namespace
}  // namespace vorn
