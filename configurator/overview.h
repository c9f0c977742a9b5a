// SPDX-License-Identifier: MIT
// The O command of the menu: the whole table on one screen, 16 by 16.
#pragma once

#include "configurator/dialogs.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// The chart with its own cursor, on the cursor's entry at first: the arrow
// keys move it, Enter takes the grid's cursor to its entry, Esc (Ctrl-C,
// F3) leaves the grid's cursor as it was. The main screen is drawn again.
DialogEnd OverviewCommand(ConfiguratorState& state, Console& console);

}  // namespace vorn
