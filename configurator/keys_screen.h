// SPDX-License-Identifier: MIT
// The ? command of the menu: every key of the program on one screen.
#pragma once

#include "configurator/dialogs.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// Shows the keys until any key; then the main screen again, the cursor where it was.
DialogEnd KeysCommand(ConfiguratorState& state, Console& console);

}  // namespace vorn
