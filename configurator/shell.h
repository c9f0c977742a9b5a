// SPDX-License-Identifier: MIT
// The configurator's main program: start-up, the first load, the command loop
// of grid editor and function-key commands, the COM load command, and the
// banner. It runs on any Console, so a test drives a whole run in-process;
// only main.cpp knows the terminal and ends the process.
#pragma once

#include <string>
#include <vector>

#include "configurator/dialogs.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// The exit codes of a run.
enum class EditorExitCode : int {
  Quit = 0,       // F3
  Cancelled = 1,  // first load cancelled with no file name
  Break = 255,    // Ctrl-Break, or a signal that stands for it
};

// Start-up, first load and command loop; gives the exit code. args are the
// command-line arguments after the program name; only the first is used.
// The console is left as the run ended it; the caller shuts it down and
// then prints the banner.
EditorExitCode RunConfigurator(ConfiguratorState& state, Console& console,
                               const std::vector<std::string>& args);

// Reads the text cursor shape in force into savedCursorShape. A terminal
// cannot be asked; its Screen starts with the usual underline shape.
void ReadCursorShape(ConfiguratorState& state, Console& console);

// Loads a COM file, at start-up and on F5: Entered when it was loaded.
DialogEnd LoadComCommand(ConfiguratorState& state, Console& console);

// The banner, line by line, each ended by a line break: what every end of a
// run leaves on the normal screen.
std::string EditorBanner();

}  // namespace vorn
