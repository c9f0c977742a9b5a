// SPDX-License-Identifier: MIT
// The transfer tool: one run builds a filter, resident driver or table file
// out of a flavour COM image and a contents source (a second COM image, a
// table file, or the flavour image itself), optionally inverting the table.
// The command line is read once into a request, the output looked at once;
// everything here writes to the text it is given and returns the exit code,
// and only main ends the process and prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_names.h"
#include "core/table_file.h"

namespace vorn {

enum class TransferType {
  TableToCom = 1,        // table and description from a table file, COM output
  ComContentsToCom = 2,  // table and description from a second COM image
  ComToTable = 3,        // the flavour image's own contents, table-file output
  ComToCom = 4,          // the flavour image's own contents, COM output
};

// Each name as typed and folded (TypedName), ".com" appended to both alike:
// a file of exactly the typed name is taken before the folded one is looked
// up, and messages name the folded one.
struct TransferRequest {
  FileName flavour;             // ".com" appended unless the folded name holds ".com"
  FileName content;             // empty in the two-name form
  FileName output;              // ".com" appended only in the three-name form
  bool outputExtended = false;  // ".com" was appended to the output's name
  TransferType transferType = TransferType::ComToCom;
  bool invert = false;  // the switch /i (or -i) was given
};

// The exit codes of a run and the failures they stand for.
enum class TransferExitCode : int {
  Success = 0,
  Usage = 1,
  ImageNotFound = 2,
  ImageReadError = 3,
  UnknownVersion = 4,
  InvalidFormat = 5,
  TableNotFound = 6,  // also a table file that cannot be read
  TableBadVersion = 7,
  IllegalTranslationDirective = 8,
  IllegalDirective = 9,
  ImageCannotOpen = 10,
  ImageWriteError = 11,
  TableWriteFailed = 12,
};

// The argument in small letters as FoldName makes them: character by character
// in the locale's encoding (A..Z and the eight code page 437 capitals), or as
// code page 437 bytes when it is not valid text in that encoding.
std::string FoldArgument(std::string_view argument);

// True when ".com" occurs anywhere in name (names are folded first).
bool ContainsComExtension(std::string_view name);

// --help or --version, whichever comes first anywhere on the command line,
// asks for that text alone: the run then reads and writes no file.
enum class InformationOption { None, Help, Version };

// The command line read once: the options, and the request that its names
// and the switch make (nothing on a usage error: fewer than two names, a
// fourth name, the switch twice). --help, --version, --quiet and -q are
// options wherever they stand, never names. Touches no file.
struct CommandLine {
  InformationOption information = InformationOption::None;
  bool quiet = false;  // --quiet or -q: no banner, nothing printed on success
  std::optional<TransferRequest> request;
};
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The request of ReadCommandLine alone.
std::optional<TransferRequest> ParseTransferArguments(const std::vector<std::string>& arguments);

// The description field (descriptionLength characters) ends in "/i"; with
// length 1 the only character becomes "i", with length 0 nothing changes.
void MarkInverted(std::string& description, std::uint8_t descriptionLength);

// The file that the run writes, looked at once before the run.
struct OutputTarget {
  // The output name; or, for a COM image whose name as given (before ".com"
  // was appended) is an existing file that is neither regular nor a folder
  // (/dev/stdout, /dev/fd/N, a FIFO), that name; the name as typed where a
  // file of exactly that name exists.
  std::string fileName;
  // The same name as the program holds it (folded), for its messages.
  std::string heldName;
  // fileName is the very file that the descriptor asked about is open on (the
  // same device and the same inode): its texts then go elsewhere, so that
  // what comes down that stream is the data alone.
  bool isDescriptor = false;
};
OutputTarget LocateOutput(const TransferRequest& request, int fd);

// Appends the seventeen usage lines and gives TransferExitCode::Usage.
TransferExitCode ExitWithUsage(std::string& out);

// Appends message as one line and gives code.
TransferExitCode FailWith(std::string& out, TransferExitCode code, std::string_view message);

// Appends the banner that ends every run.
void PrintExitBanner(std::string& out);

// How the file names and bytes from files go into a message: as they are (into
// a file or a pipe), or control bytes in caret form (to a terminal).
enum class ControlBytes { AsTheyAre, InCaretForm };

// The transfer of request into output: appends what the run prints (a failure
// message; the banner excluded) to out and gives the exit code. readBack,
// when given, is set by a transfer to a table file: to what reading back the
// file written makes of its description, Whole when nothing was written.
TransferExitCode RunTransfer(const TransferRequest& request, const OutputTarget& output,
                             ControlBytes controlBytes, std::string& out,
                             DescriptionReadBack* readBack = nullptr);

// What the whole program prints, where, and how it ends.
struct ProgramResult {
  TransferExitCode exitCode = TransferExitCode::Success;
  std::string text;      // what the program prints, in one piece
  std::string warnings;  // what it says on standard error whatever else it prints
  int fd = 1;            // the descriptor it goes to
  // The text is what was asked for (--help, --version): when it cannot be
  // written the program fails with TransferExitCode::Usage. Otherwise a stream that
  // refuses the text changes nothing.
  bool textIsTheResult = false;
};

// The whole program for the given arguments (without the program name), with
// standard output and standard error on descriptors 1 and 2: reads the
// command line, looks at the output, makes the transfer, and gathers what it
// prints and where.
ProgramResult RunVornship(const std::vector<std::string>& arguments);

}  // namespace vorn
