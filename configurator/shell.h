// SPDX-License-Identifier: MIT
// The configurator's main program: start-up, the first load, the command loop
// of grid editor and function-key commands, the COM load command, and the exit
// handler with its banner. It runs on any Console, so a test drives a whole
// run in-process; only main.cpp knows the terminal and ends the process.
#pragma once

#include <string>
#include <vector>

#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

inline constexpr int kExitQuit = 0;       // F3
inline constexpr int kExitCancelled = 1;  // first load cancelled with no file name

// Start-up, first load and command loop; gives the exit code. args are the
// command-line arguments after the program name; only the first is used.
// The caller installs the exit handler before it calls this.
int RunConfigurator(ConfiguratorState& state, Console& console,
                    const std::vector<std::string>& args);

// Reads the text cursor shape in force into savedCursorShape. A terminal
// cannot be asked; its Screen starts with the usual underline shape.
void ReadCursorShape(ConfiguratorState& state, Console& console);

// Loads a COM file, at start-up and on F5.
void LoadComCommand(ConfiguratorState& state, Console& console);

// Restores the cursor shape of the start, makes the whole screen the window
// and clears it, then writes the banner from its top-left corner.
void ExitHandler(ConfiguratorState& state, Console& console);

// The banner, one line each, for the exit handler and for a program that
// prints it on the normal screen once full-screen mode has ended.
const std::vector<std::string>& BannerLines();

}  // namespace vorn
