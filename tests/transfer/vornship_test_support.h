// SPDX-License-Identifier: MIT
// Support for running the built vornship in a fresh directory (the shared
// temporary directory and image builder): tables and table files built in the
// test, a child process with its output captured, and the texts vornship
// prints, written out here as the user reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "tests/support/images.h"
#include "tests/support/temp_dir.h"

namespace vorn::testing {

Table MultiplyTable(unsigned factor, unsigned offset);  // (i*factor+offset) mod 256
Table InverseOf(const Table& permutation);

// The 265 lines the tool writes as a table file.
std::string ExpectedTableFile(const Table& table, const std::string& description);

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs program with arguments in directory dir, both output streams captured, in
// the locale C.UTF-8 (LC_ALL) whatever the tests' own environment holds.
// With fileSizeLimit, the program cannot make a file longer than that many
// bytes; SIGXFSZ is left at its default, which ends a program that does not
// ignore it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, std::optional<std::size_t> fileSizeLimit = {});

// Which of the program's two output streams go to a terminal (a pseudo
// terminal in raw mode, so that its bytes arrive as written); the others go
// to pipes.
struct TerminalStreams {
  bool output = false;
  bool errors = false;
};

// Runs program as RunProgram does, with the streams named in terminal on a
// terminal. A stream's text is gathered wherever it went.
RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& dir, TerminalStreams terminal);

// How standard output can refuse what a program prints: not open at all, a
// pipe whose reader has gone, or a device that is always full.
enum class BadOutput { Closed, NoReader, FullDevice };

// Runs program with arguments in directory dir (in C.UTF-8, as above), its
// standard output made bad as given and SIGPIPE at its default, as a shell
// leaves it. Gives the exit code, or 128 + the signal that ended it.
int RunWithBadOutput(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& dir, BadOutput output);

// The texts vornship prints, each written out once here as the user reads
// it: the usage text, the banner, --help and --version.
inline constexpr std::string_view kUsageText =
    "\n"
    "Transfers Vorn translation tables between COM files and tables\n"
    "Choose one of four transfer types:\n"
    "To build a filter/driver using a translation table file:\n"
    "    vornship  vorn1.com vorn2.tbl vorn3.com  [/i]\n"
    "To build a driver from a filter or vice versa:\n"
    "    vornship  vorn1.com vorn2.com vorn3.com  [/i]\n"
    "To build a translation table file from a filter/driver:\n"
    "    vornship  vorn1.com vorn3.tbl            [/i]\n"
    "To build a filter from a filter or a driver from a driver:\n"
    "    vornship  vorn1.com vorn3.com            [/i]\n"
    "where vorn1 determines the flavour (filter/driver) of vorn3\n"
    "and   vorn2 determines the contents of the translation.\n"
    "The optional /i requests inversion of the table.\n"
    "For the first and third arguments, the .COM extension is optional;\n"
    "for the second argument, the extension determines the type of transfer.\n"
    "\n";
inline constexpr std::string_view kBannerText =
    "Vornship " VORN_VERSION
    " - translation filter/driver transfer\n"
    "Written by the Vorn tools developers.\n"
    "\n"
    "Free software under the MIT licence: use, copy, change and pass it on,\n"
    "keeping the copyright and licence notice with every copy.\n"
    "There is no warranty of any kind: check every filter or driver it\n"
    "builds before you rely on it.\n";
inline constexpr std::string_view kHelpText =
    "Usage: vornship [-q] vorn1[.com] vorn2.tbl vorn3[.com] [/i]\n"
    "       vornship [-q] vorn1[.com] vorn2.com vorn3[.com] [/i]\n"
    "       vornship [-q] vorn1[.com] vorn3.tbl [/i]\n"
    "       vornship [-q] vorn1[.com] vorn3.com [/i]\n"
    "Move the translation table and description of a Vorn filter or resident\n"
    "driver between COM files and table files. vorn1 gives the flavour of\n"
    "vorn3; vorn2 gives the table and description, or vorn3 takes vorn1's.\n"
    "\n"
    "  /i, -i       invert the table (in any case and any position)\n"
    "  -q, --quiet  no banner; only a failure is printed, on standard error\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 usage, 2 to 5 a COM file read, 6 to 9 a table file\n"
    "read, 10 and 11 the COM file written, 12 the table file written.\n"
    "Full documentation: man vornship\n";
inline constexpr std::string_view kVersionText = "vornship " VORN_VERSION "\n";

// vornship's output for a run that failed with message.
std::string FailureOutput(const std::string& message);
// vornship's output for a successful run: the banner alone.
std::string SuccessOutput();

}  // namespace vorn::testing
