// The configurator's one program-wide record. The main program owns it and
// every configurator command works on it directly.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"
#include "core/code_page.h"
#include "core/filter_image.h"
#include "core/table.h"

namespace vorn {

// Cursor shapes in the BIOS form: start scan line in the high byte (bit 0x20:
// invisible), end scan line in the low byte.
inline constexpr std::uint16_t HiddenCursorShape = 0x2B0C;
inline constexpr std::uint16_t InsertCursorShape = 0x010C;

struct ConsoleSettings {
  std::uint8_t screenCols = 80;
  std::uint8_t screenRows = 25;
  std::uint16_t savedCursorShape = kNormalCursorShape;  // found at start
};

struct ConfiguratorState {
  FilterImage image;         // the loaded filter or resident driver
  TranslationTable table{};  // the table being edited
  std::string description;   // shown right-aligned on row 1
  std::string internalName;  // shown on row 1
  std::string fileName;      // default of file-name prompts; empty: none
  Flavour flavour = Flavour::Filter;
  bool fileLoaded = false;       // a COM image was loaded at least once
  bool tableChanged = false;     // changes not yet saved
  std::int16_t cursorPos = 3;    // grid position 1..1023, never a multiple of 4
  std::uint8_t cursorRow = 1;    // 1 character, 2 hex, 3 decimal row
  std::int16_t firstPos = 9999;  // 4f + 1 for first shown entry f; >= 1024: redraw all
  std::uint8_t lastKey = 0;      // key being handled; the F-key scan code on return
  ConsoleSettings console;
  // The display code page: the glyphs of codes 128 to 255, the codes of typed
  // characters, and the conversion of file names to and from the locale.
  CodePage codePage = LoadCodePage(437).value_or(CodePage{});
};

}  // namespace vorn
