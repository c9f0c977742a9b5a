// SPDX-License-Identifier: MIT
// vorntable: a tool of the host for translation tables: map two code pages
// into a table file, apply a table to files, show one, compare two, check
// one. A name is opened exactly as given. The run writes to the descriptors
// it is given and returns the exit code; only main ends the process.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/code_page.h"

namespace vorn {

enum TableToolExit : int {
  kTableToolDone = 0,       // diff: equal; check: invertible
  kTableToolDifferent = 1,  // diff: different; check: not invertible; apply: an input unread
  kTableToolTrouble = 2,    // usage, unknown page, unreadable TABLE, a failed write
};

enum class Subcommand { None, Map, Apply, Show, Diff, Check };

// The command line read once; touches no file.
struct TableToolCommand {
  Subcommand subcommand = Subcommand::None;
  std::vector<std::string> operands;
  bool help = false;                       // --help anywhere: the help alone
  bool version = false;                    // --version anywhere (after --help)
  bool quiet = false;                      // -q, --quiet anywhere
  std::optional<std::string> output;       // -o FILE
  std::optional<std::string> description;  // map -d TEXT
  MissingCodes missing;                    // map --missing
  bool all = false;                        // show --all
  bool grid = false;                       // show --grid
  int inputPage = 437;                     // --codepage N[:M]
  int outputPage = 437;
  // The first usage error: the name at fault and its message, filled in.
  std::optional<std::string> usageError;
};
TableToolCommand ReadTableToolCommand(const std::vector<std::string>& arguments);

// A byte for --missing: decimal 0 to 255, or x or 0x and two hex digits.
std::optional<std::uint8_t> ParseByteOption(std::string_view text);

// Where the run reads and writes, and what the streams are.
struct TableToolIo {
  int in = 0;
  int out = 1;
  int err = 2;
  bool outIsTerminal = false;  // colour for --grid, caret form of file bytes
  bool errIsTerminal = false;  // caret form of names in messages
  bool utf8 = false;           // the locale's encoding: glyphs, or codes only
  bool noColor = false;        // NO_COLOR is set
};

// The whole program for the arguments (without the program name).
int RunTableTool(const std::vector<std::string>& arguments, const TableToolIo& io);

}  // namespace vorn
