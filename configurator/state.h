// SPDX-License-Identifier: MIT
// The configurator's one program-wide record. The main program owns it and
// every configurator command works on it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"
#include "core/code_page.h"
#include "core/filter_image.h"
#include "core/table.h"

namespace vorn {

// The cursor while a page is drawn or a message shown, and in insert mode.
inline constexpr CursorShape HiddenCursorShape = CursorShape::Hidden;
inline constexpr CursorShape InsertCursorShape = CursorShape::Block;

// Entry e of the grid owns positions 4e .. 4e + 3.
inline constexpr std::int16_t kLastGridPos = 1023;

struct ConsoleSettings {
  std::uint8_t screenCols = 80;
  std::uint8_t screenRows = 25;
  CursorShape savedCursorShape = CursorShape::Normal;  // found at start
};

// A COM file as the program last saw it on the disk, when it loaded it or
// wrote it with F6.
struct FileOnDisk {
  std::string hostName;  // as the host names it (the locale's text), case resolved; empty: none
  std::int64_t size = -1;
  std::int64_t modified = 0;  // modification time, in nanoseconds
  std::vector<std::uint8_t> bytes;
};

// What is edited: the image last loaded and its three fields, held once.
struct Document {
  FilterImage image;          // the loaded filter or resident driver; its flavour is the header's
  ImageContents contents;     // description (shown right-aligned on row 1), internal name, table
  std::string fileName;       // default of file-name prompts; empty: none
  std::string givenName;      // the command line's name as the file system has it
  FileOnDisk imageFile;       // the COM file last loaded (F5) or written (F6)
  bool fileLoaded = false;    // a COM image was loaded at least once
  bool tableChanged = false;  // changes not yet saved
};

// How the document is shown: where the cursor is and which entries are on
// the page. Drawing may move the page to the cursor, never the document.
struct View {
  std::int16_t cursorPos = 3;  // grid position 1..1023, never a multiple of 4
  std::uint8_t cursorRow = 1;  // 1 character, 2 hex, 3 decimal row
  std::int16_t firstPos = 1;   // 4f + 1 for first shown entry f
  bool redraw = true;          // the whole screen is drawn anew, header row included
};

struct ConfiguratorState {
  Document document;
  View view;
  ConsoleSettings console;
  // The display code page: the glyphs of codes 128 to 255, the codes of typed
  // characters, and the conversion of file names to and from the locale.
  CodePage codePage = CodePage437();
};

// What a command that changes the header row, or the whole table, asks
// for: the whole screen drawn anew, with the page at entry 0 and the cursor
// on its character cell.
inline void RedrawAll(ConfiguratorState& state) { state.view = View{}; }

// The whole screen drawn anew, the cursor and the page where they are: after
// something that covered the grid.
inline void RedrawScreen(ConfiguratorState& state) { state.view.redraw = true; }

}  // namespace vorn
