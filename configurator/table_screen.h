// SPDX-License-Identifier: MIT
// The main screen (name, flavour, description, the From and To blocks of 18
// entries, key help, footer) and the grid editor that runs on it.
#pragma once

#include <cstdint>

#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

enum class Block { From, To };

// 440 Hz for 100 ms.
void Beep(Console& console);

// The whole screen but the grid's entries, from the document; changes nothing.
void DrawMainScreen(const ConfiguratorState& state, Console& console);
void DrawEntry(Console& console, std::uint8_t value, std::uint8_t columnOffset, Block block);
// Draws the entries of the page that holds the cursor, moving the page there.
void DrawGridPage(ConfiguratorState& state, Console& console);

// Runs until F1..F10 or the break, and gives that key. A redraw asked for
// first draws the whole screen.
KeyValue EditGrid(ConfiguratorState& state, Console& console);

// The entry the cursor is on.
std::uint8_t CursorEntry(const View& view);

// Puts the cursor on entry's first cell of the row it is in (the character
// cell, the high hex digit, the hundreds digit), the page moving as little as
// needed to show it.
void MoveCursorToEntry(View& view, std::uint8_t entry);

}  // namespace vorn
