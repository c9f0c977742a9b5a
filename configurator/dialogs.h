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

// A one-line message in a box on rows 11 to 13; returns after one key.
void ShowMessage(Console& console, const ConsoleSettings& settings, std::string_view text);

// A boxed input field on rows 14 to 16. Gives the field without trailing
// blanks, or "" when the user cancelled (Esc, Ctrl-C, F3).
std::string InputLine(Console& console, const ConsoleSettings& settings, std::string_view prompt,
                      std::uint8_t width, std::string_view defaultValue);

// The framed work area on rows 11 to 20; its inner window stays current.
void DrawWorkBox(Console& console, const ConsoleSettings& settings);
void CloseWorkBox(Console& console, const ConsoleSettings& settings);
void PauseForKey(Console& console, const ConsoleSettings& settings);

// false at once when pattern holds neither '?' nor '*'; otherwise lists the
// matching files in the work box, waits for the user, and gives true. The
// pattern is text of page, turned into the locale's encoding for the search;
// the names found are shown as text of page (the stand-in for a character it
// lacks, and for a control code).
bool ListMatchingFiles(Console& console, const ConsoleSettings& settings, std::string_view pattern,
                       const CodePage& page);
// The same in code page 437.
bool ListMatchingFiles(Console& console, const ConsoleSettings& settings, std::string_view pattern);

}  // namespace vorn
