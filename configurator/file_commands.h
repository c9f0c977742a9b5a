// SPDX-License-Identifier: MIT
// Saving the table into a COM image (F6) or a table file (F8), loading a table
// file (F7), and the two questions they ask: overwrite, and unsaved changes.
#pragma once

#include <string_view>

#include "configurator/dialogs.h"
#include "configurator/messages.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// Each ends Entered when it did its work, Cancelled when it stopped at the
// user's answer or at a failure it reported, Broken at the break.
DialogEnd SaveComCommand(ConfiguratorState& state, Console& console);
DialogEnd LoadTableCommand(ConfiguratorState& state, Console& console);
DialogEnd SaveTableCommand(ConfiguratorState& state, Console& console);

// The one save behind F6 and F8: the description, the name, the overwrite
// question, the write. Entered when the file was written.
enum class SaveTarget { ComImage, TableFile };
DialogEnd SaveDocument(ConfiguratorState& state, Console& console, SaveTarget target);

// A table loaded from a file, or cleared, takes name both as its file name
// (the next prompt's default) and as its internal name, as it stands.
void NameAs(Document& document, std::string name);
// Asks whether to save unsaved changes first. Entered when the command that
// asked may go on: no changes, N, or the save chosen (C, T) was written;
// Cancelled when it was cancelled (its message cancelled shown) or the save
// chosen was cancelled or failed; Broken at the break.
DialogEnd AskSaveChanges(ConfiguratorState& state, Console& console,
                         configurator::Message cancelled);
// Entered to go ahead, Cancelled to cancel, or Broken.
DialogEnd AskOverwrite(ConfiguratorState& state, Console& console, std::string_view name);

}  // namespace vorn
