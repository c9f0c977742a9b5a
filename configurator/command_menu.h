// SPDX-License-Identifier: MIT
// The menu of F4 in the work box and the commands it runs: go to an entry,
// find a value and find it again, undo and redo, preview a line of text,
// map one code page onto another, the overview and the list of keys. They
// change the document only through the steps of its history.
#pragma once

#include "configurator/dialogs.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// F4: the menu; a command's key runs it, Esc, Ctrl-C, F3 and F4 close it.
DialogEnd CommandMenu(ConfiguratorState& state, Console& console);

DialogEnd GoToCommand(ConfiguratorState& state, Console& console);
DialogEnd FindCommand(ConfiguratorState& state, Console& console);
DialogEnd FindNextCommand(ConfiguratorState& state, Console& console);
DialogEnd UndoCommand(ConfiguratorState& state, Console& console);
DialogEnd RedoCommand(ConfiguratorState& state, Console& console);
DialogEnd PreviewCommand(ConfiguratorState& state, Console& console);
DialogEnd MapCommand(ConfiguratorState& state, Console& console);

}  // namespace vorn
