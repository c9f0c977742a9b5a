// SPDX-License-Identifier: MIT
// vornedit's command line: the file to load first, and the options a Linux
// user expects of a terminal program. Parsing knows no terminal and ends no
// process; main.cpp acts on the result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct EditorOptions {
  std::vector<std::string> files;  // the arguments that are no options; the first is loaded
  bool mouse = true;               // --no-mouse or VORNEDIT_MOUSE=0 turn it off
  int codePage = 437;              // --codepage N or N:M: the glyphs of codes 128 to 255, and
                                   // the page of what is typed, names and messages
  int fromCodePage = 437;          // the From row's glyphs: N of N:M, else as codePage
};

enum class OptionsResult { Run, Help, Version, Refused };

// Reads args (without the program name). mouseSetting is the value of
// VORNEDIT_MOUSE, or empty when it is not set. With Refused, error is the
// one-line reason.
OptionsResult ParseEditorOptions(const std::vector<std::string>& args,
                                 std::string_view mouseSetting, EditorOptions& options,
                                 std::string& error);

// The texts of --help and --version, each line ended by a line feed.
std::string EditorHelpText();
std::string EditorVersionText();

}  // namespace vorn
