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
// Row 1 alone: internal name, flavour and description.
void DrawHeaderRow(const ConfiguratorState& state, Console& console);
void DrawEntry(Console& console, std::uint8_t value, std::uint8_t columnOffset, Block block);
// Draws the entries of the page that holds the cursor, moving the page there.
void DrawGridPage(ConfiguratorState& state, Console& console);

// Runs until F1..F10 or the break, and gives that key. A redraw asked for
// first draws the whole screen with the view reset to the first entry.
KeyValue EditGrid(ConfiguratorState& state, Console& console);

}  // namespace vorn
