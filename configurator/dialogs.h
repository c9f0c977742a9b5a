// SPDX-License-Identifier: MIT
// The modal dialogs of the configurator, all in screen rows 11 to 20 which the
// table screen leaves empty: message box, line input, work box, pause, and the
// wildcard file listing. None keeps state from one call to the next.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "configurator/state.h"
#include "console/console.h"
#include "core/code_page.h"

namespace vorn {

// text from column col of row of the current window, each character put as
// its glyph (nothing wraps or acts as a control code), up to column lastCol.
void PutTextAt(Screen& screen, int col, int row, std::string_view text,
               int lastCol = std::numeric_limits<int>::max());

void SetCursorShape(Console& console, CursorShape shape);

// How a dialog ended, and so how its caller goes on. A command made of
// dialogs ends the same way: done, stopped by the user, or broken.
enum class DialogEnd : std::uint8_t {
  Entered,    // the user answered: a line entered, a key pressed; a command did its work
  Cancelled,  // Esc, Ctrl-C, F3: the operation that asked stops
  Broken,     // the break came: every caller unwinds at once and the run ends
};

// What InputLine gives: the field without trailing blanks when entered
// (which may be empty: Enter on a blank field), nothing otherwise.
struct LineInput {
  DialogEnd end = DialogEnd::Cancelled;
  std::string text;
  bool Entered() const { return end == DialogEnd::Entered; }
  friend bool operator==(const LineInput&, const LineInput&) = default;
};

// A one-line message in a box on rows 11 to 13; returns after one key
// (Entered), or at the break.
DialogEnd ShowMessage(Console& console, const ConsoleSettings& settings, std::string_view text);

// A boxed input field on rows 14 to 16, ended by Enter or the last cell
// typed (Entered), Esc, Ctrl-C or F3 (Cancelled), or the break.
LineInput InputLine(Console& console, const ConsoleSettings& settings, std::string_view prompt,
                    std::uint8_t width, std::string_view defaultValue);

// The framed work area on rows 11 to 20; its inner window stays current.
void DrawWorkBox(Console& console, const ConsoleSettings& settings);
void CloseWorkBox(Console& console, const ConsoleSettings& settings);
// Waits for any key (Entered), or the break.
DialogEnd PauseForKey(Console& console, const ConsoleSettings& settings);

enum class Listing : std::uint8_t {
  NoWildcard,  // nothing drawn: the name is no pattern, the caller takes it as it is
  Listed,      // the matching files were shown and the user has seen them
  Broken,      // the break came while the list waited
};

// NoWildcard at once when pattern holds neither '?' nor '*'; otherwise lists
// the matching files in the work box and waits for the user. The pattern is
// text of page, turned into the locale's encoding for the search; the names
// found are shown as text of page (the stand-in for a character it lacks, and
// for a control code).
Listing ListMatchingFiles(Console& console, const ConsoleSettings& settings,
                          std::string_view pattern, const CodePage& page);
// The same in code page 437.
Listing ListMatchingFiles(Console& console, const ConsoleSettings& settings,
                          std::string_view pattern);

}  // namespace vorn
