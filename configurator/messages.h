// SPDX-License-Identifier: MIT
// Every word the configurator shows, in one table: what it says to each
// result the core reports, and its own prompts, questions, notices, screen
// labels, report texts and banner. The rest of the configurator names a text
// and never spells one out; nothing here draws or reads a key.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/filter_image.h"
#include "core/table_file.h"

namespace vorn::configurator {

enum class Message {
  // The load and save commands and their questions.
  ComNamePrompt,
  LoadComCancelled,
  DescriptionPrompt,
  SaveComNamePrompt,
  SaveComCancelled,
  TableNamePrompt,
  LoadTableCancelled,
  SaveTableCancelled,
  SaveChangesQuestion,
  OverwriteQuestion,  // %1: the file name
  ChangedOnDisk,      // %1: the file name
  QuitCancelled,
  ClearCancelled,
  DescriptionCut,  // after a table file written with a description that holds ';'
  // An end without the question, with unsaved changes.
  UnsavedWritten,     // %1: where the table went
  UnsavedNotWritten,  // %1: the last place tried, %2: why it failed
  // A terminal too small for the screen.
  TooSmallNotice,  // %1: the terminal's size, %2: the smallest, each as COLSxROWS
  TooSmallKeeps,   // %1: the file a quit there keeps the changes in
  TooSmallEnd,
  // The dialogs.
  PausePrompt,
  NoFilesMatching,  // %1: the pattern
  // The table commands: the names and descriptions of a cleared table, the
  // invertibility report.
  ZeroTableName,
  ZeroTableDescription,
  IdentityTableName,
  IdentityTableDescription,
  MultiImageRow,  // %1: the value, %2: its smallest input, both as two hex digits
  NoImagesHead,
  NoImagesNone,
  TableInvertible,
  // The main screen.
  FilterHeader,    // %1: the internal name
  ResidentHeader,  // %1: the internal name
  FromLabel,
  ToLabel,
  KeyHelpTop,
  KeyHelpBottom,
  Footer,
  // The command line.
  HelpText,         // %1: the code pages; line by line, each ended by "\n"
  VersionText,      // ended by "\n"
  UnknownOption,    // %1: the argument
  CodePageRefused,  // %1: the code pages
  NoConverter,      // %1: the code page chosen
  // The end of every run.
  Banner,  // line by line, each ended by "\n"
  // Not a message: the number of them, so that a loop over every message
  // takes in one appended here.
  End,
};

// A text is named by one of the configurator's own messages or by a result
// value of the core.
using MessageKey =
    std::variant<Message, ImageReadResult, ImageWriteResult, TableFileProblem, TableWriteResult>;

// The text of key with "%1" and "%2" filled in. For a result of the core, %1
// is the file name and %2 the signature found or the excerpt of the bad line;
// a success says nothing (the empty text).
std::string Text(MessageKey key, std::string_view first = {}, std::string_view second = {});

}  // namespace vorn::configurator
