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

void DrawMainScreen(ConfiguratorState& state, Console& console);
void DrawEntry(Console& console, std::uint8_t value, std::uint8_t columnOffset, Block block);
void DrawGridPage(ConfiguratorState& state, Console& console);

// Runs until F1..F10; their scan code is then in state.lastKey.
void EditGrid(ConfiguratorState& state, Console& console);

}  // namespace vorn
