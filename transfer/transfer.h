// SPDX-License-Identifier: MIT
// The transfer tool: one run builds a filter, resident driver or table file
// out of a flavour COM image and a contents source (a second COM image, a
// table file, or the flavour image itself), optionally inverting the table.
// Everything here writes to the text it is given and returns the exit code;
// only main ends the process and prints the banner last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class TransferType {
  TableToCom = 1,        // table and description from a table file, COM output
  ComContentsToCom = 2,  // table and description from a second COM image
  ComToTable = 3,        // the flavour image's own contents, table-file output
  ComToCom = 4,          // the flavour image's own contents, COM output
};

struct TransferRequest {
  std::string flavourName;      // folded, ".com" appended unless it holds ".com"
  std::string contentName;      // folded; empty in the two-name form
  std::string outputName;       // folded; ".com" appended only in the three-name form
  bool outputExtended = false;  // ".com" was appended to outputName
  TransferType transferType = TransferType::ComToCom;
  bool invert = false;  // the switch /i (or -i) was given
};

// The exit codes of a run and the failures they stand for.
enum ExitCode : int {
  kExitSuccess = 0,
  kExitUsage = 1,
  kExitImageNotFound = 2,
  kExitImageReadError = 3,
  kExitUnknownVersion = 4,
  kExitInvalidFormat = 5,
  kExitTableNotFound = 6,
  kExitTableBadVersion = 7,
  kExitIllegalTranslationDirective = 8,
  kExitIllegalDirective = 9,
  kExitImageCannotOpen = 10,
  kExitImageWriteError = 11,
  kExitTableWriteFailed = 12,
};

// The argument in small letters as FoldName makes them: character by character
// in the locale's encoding (A..Z and the eight code page 437 capitals), or as
// code page 437 bytes when it is not valid text in that encoding.
std::string FoldArgument(std::string_view argument);

// True when ".com" occurs anywhere in name (names are folded first).
bool ContainsComExtension(std::string_view name);

// The request, or nothing on a usage error (fewer than two names, a fourth
// name, the switch twice). Touches no file.
std::optional<TransferRequest> ParseTransferArguments(const std::vector<std::string>& arguments);

// text cut to its first length characters, or filled up with blanks to length.
std::string FitDescription(std::string_view text, std::size_t length);

// The description field (descriptionLength characters) ends in "/i"; with
// length 1 the only character becomes "i", with length 0 nothing changes.
void MarkInverted(std::string& description, std::uint8_t descriptionLength);

// --help or --version, whichever comes first anywhere on the command line,
// asks for that text alone: the run then reads and writes no file.
enum class InformationOption { None, Help, Version };
InformationOption FindInformationOption(const std::vector<std::string>& arguments);

// True when the run would write its table file or image into the very file
// that descriptor fd is open on: /dev/stdout, /dev/fd/1, or the file or pipe
// that standard output was sent to. Its texts then go elsewhere, so that
// what comes down the stream is the data alone.
bool WritesToDescriptor(const std::vector<std::string>& arguments, int fd);

// Appends the seventeen usage lines and gives kExitUsage.
int ExitWithUsage(std::string& out);

// Appends message as one line and gives code.
int FailWith(std::string& out, int code, std::string_view message);

// Appends the banner that ends every run.
void PrintExitBanner(std::string& out);

// The whole run for the given arguments (without the program name): appends
// what the run prints to out (the banner excluded) and gives the exit code.
int RunTransfer(const std::vector<std::string>& arguments, std::string& out);

}  // namespace vorn
