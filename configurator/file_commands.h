// SPDX-License-Identifier: MIT
// Saving the table into a COM image (F6) or a table file (F8), loading a table
// file (F7), and the two questions they ask: overwrite, and unsaved changes.
#pragma once

#include <string_view>

#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

void SaveComCommand(ConfiguratorState& state, Console& console);
void LoadTableCommand(ConfiguratorState& state, Console& console);
void SaveTableCommand(ConfiguratorState& state, Console& console);
void AskSaveChanges(ConfiguratorState& state, Console& console);
// true to go ahead, false to cancel.
bool AskOverwrite(ConfiguratorState& state, Console& console, std::string_view name);

}  // namespace vorn
