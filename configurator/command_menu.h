// SPDX-License-Identifier: MIT
// The menu of F4 in the work box and the commands it runs: go to an entry,
// find a value and find it again, undo and redo, preview a line of text,
// map one code page onto another, the overview and the list of keys. They
// change the document only through the steps of its history.
#pragma once

#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// F4: the menu; a command's key runs it, Esc, Ctrl-C, F3 and F4 close it.
void CommandMenu(ConfiguratorState& state, Console& console);

void GoToCommand(ConfiguratorState& state, Console& console);
void FindCommand(ConfiguratorState& state, Console& console);
void FindNextCommand(ConfiguratorState& state, Console& console);
void UndoCommand(ConfiguratorState& state, Console& console);
void RedoCommand(ConfiguratorState& state, Console& console);
void PreviewCommand(ConfiguratorState& state, Console& console);
void MapCommand(ConfiguratorState& state, Console& console);

// The cursor onto entry's first cell of the row it is in; the grid's next
// draw moves the page as little as it must to show it.
void CursorToEntry(View& view, int entry);

}  // namespace vorn
