// SPDX-License-Identifier: MIT
// Every word vorntable prints, in one table: its own texts and the line it
// gives to each result the core reports (worded as vornship words them).
// Nothing here prints or decides an exit code.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/filter_image.h"
#include "core/host_files.h"
#include "core/table_file.h"

namespace vorn::tabletool {

enum class Message {
  Help,     // --help, line by line, each ended by "\n"
  Version,  // --version, ended by "\n"
  // Errors: the text after "vorntable: "; %1 the name at fault.
  NoSubcommand,
  UnknownSubcommand,
  UnknownOption,
  NotAnOptionOf,  // %2 the subcommand
  NeedsValue,
  MapOperands,
  ApplyOperands,
  ShowOperands,
  DiffOperands,
  CheckOperands,
  BadMissing,
  BadCodePage,
  UnknownCharset,
  MultibyteCharset,
  DescriptionNotText,
  DescriptionLacks,  // %2 the character
  DescriptionSemicolon,
  DescriptionTooLong,  // %1 how many characters a table file gives back
  Unmatched,           // %1 "CP850 to CP437", %2 the count; the codes follow
  Unmatched1,          // the same for one code
  SystemError,         // %1 the name, %2 the system's words for errno
  InputIsOutput,
  StandardInput,
  StandardOutput,
  // show, diff, check
  DescriptionLine,
  InternalNameLine,
  FilterFlavour,
  DriverFlavour,
  EntriesChanged,  // %1 the count
  FirstDescription,
  SecondDescription,
  MultiImageRow,  // %1 the value, %2 its smallest preimage (hex digits)
  NoImagesHead,
  NoImagesNone,
  TableInvertible,
  TableNotInvertible,
};

using MessageKey = std::variant<Message, ImageReadResult, TableFileProblem, ReplaceResult>;

// The text of key with "%1" and "%2" filled in. For a result of the core,
// %1 is the file name and %2 the excerpt of the bad line.
std::string Text(MessageKey key, std::string_view first = {}, std::string_view second = {});

}  // namespace vorn::tabletool
