// SPDX-License-Identifier: MIT
// Every word the transfer tool prints, in one table: the line it gives to
// each result the core reports, the usage text and the banner. The run names
// a text and never spells one out; nothing here prints or ends a run.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/filter_image.h"
#include "core/table_file.h"

namespace vorn::transfer {

enum class Message {
  Usage,    // the seventeen lines, each ended by "\n"
  Banner,   // line by line, each ended by "\n"
  Help,     // --help: line by line, each ended by "\n"
  Version,  // --version, ended by "\n"
  // A table file written with a description that holds ';', which the
  // reader takes for a comment: %1 the table file; ended by "\n".
  DescriptionCut,
  // A table file written with more of a description than its D line gives
  // back: %1 the table file, %2 how many characters come back; ended by "\n".
  DescriptionCutToLineLength,
  // Not a message: the number of them, so that a loop over every message
  // takes in one appended here.
  End,
};

// A text is named by one of the tool's own messages or by a result value of
// the core.
using MessageKey =
    std::variant<Message, ImageReadResult, ImageWriteResult, TableFileProblem, TableWriteResult>;

// The text of key with "%1" and "%2" filled in. For a result of the core, %1
// is the file name and %2 the signature found or the excerpt of the bad line;
// a success says nothing (the empty text), and so does a second description.
std::string Text(MessageKey key, std::string_view first = {}, std::string_view second = {});

}  // namespace vorn::transfer
