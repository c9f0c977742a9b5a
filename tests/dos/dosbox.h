// SPDX-License-Identifier: MIT
// DOSBox for the tests that run the COM programs in the system they are for:
// one start runs a list of command lines on a folder mounted as drive C:,
// headless (no window, no sound, the CPU as fast as it goes), and ends.
// DOSBox keeps its own configuration under HOME, so every start gets a
// private one that goes with it. nasm assembles the test programs.
#pragma once

#include <string>
#include <vector>

namespace vorn::dos {

// The full name of a program found on PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

// Why a DOS test cannot run: dosbox or nasm missing (with the package that
// brings it); empty when both are there.
std::string MissingTools();

// Longer than any start of the suite takes by far: only a program that
// waits for a key that never comes runs into it.
inline constexpr const char* kDosBoxTimeLimitSeconds = "60";

// The environment DOSBox runs in here ("NAME=value"): headless (no window,
// no sound), and its own configuration file, which it writes under HOME
// (newer ones under XDG_CONFIG_HOME), in home.
std::vector<std::string> DosBoxEnvironment(const std::string& home);

struct DosBoxRun {
  bool ended = false;  // DOSBox ended by itself within the time allowed
  std::string log;     // what it printed, for failure messages
};

// Starts DOSBox once, mounts dir as C: and runs lines there one after the
// other (DOS command lines: "GERMAN.COM < IN.BIN > GERMAN.OUT"), then ends.
DosBoxRun RunDosBox(const std::string& dir, const std::vector<std::string>& lines);

// nasm -f bin source -o output; empty on success, else what nasm said.
std::string Assemble(const std::string& source, const std::string& output);

}  // namespace vorn::dos
