// SPDX-License-Identifier: MIT
// The save and table-file commands (F6, F7, F8) and the two questions they
// ask. They talk to the user only through the dialogs and leave the formats
// to the core: the image and the table file are read and written there, and
// the core replaces an existing file only once the whole new one is written.
#include "configurator/file_commands.h"

#include <string>

#include "configurator/dialogs.h"
#include "configurator/host_names.h"
#include "configurator/messages.h"
#include "console/keys.h"
#include "core/filter_image.h"
#include "core/host_files.h"
#include "core/table.h"
#include "core/table_file.h"

namespace vorn {

namespace {

constexpr std::uint8_t kNameWidth = 60;

using configurator::Message;
using configurator::Text;

// A one-key answer as a character code: the empty answer is Esc, any other
// its first character with a to z made capitals.
std::uint8_t AnswerCode(const std::string& answer) {
  if (answer.empty()) return keys::kEsc;
  return static_cast<std::uint8_t>(UpperAscii(answer.front()));
}

bool IsOneOf(std::uint8_t code, std::string_view accepted) {
  return accepted.find(static_cast<char>(code)) != std::string_view::npos;
}

// Asks prompt with a one-cell field until the answer is one of accepted
// (Ctrl-C and Esc, the empty answer, are always accepted).
std::uint8_t AskOneKey(ConfiguratorState& state, Console& console, std::string_view prompt,
                       std::string_view defaultValue, std::string_view accepted) {
  for (;;) {
    const std::uint8_t code =
        AnswerCode(InputLine(console, state.console, prompt, 1, defaultValue));
    if (code == keys::kCtrlC || code == keys::kEsc || IsOneOf(code, accepted)) return code;
  }
}

// text cut or filled up with blanks to exactly length characters.
std::string FitTo(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// The part of name before its first full stop; empty when it holds none.
std::string BeforeFirstDot(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string WithDefaultExtension(std::string name, const char* extension) {
  if (name.find('.') == std::string::npos) name += extension;
  return name;
}

// Asks for the description to be saved and makes it the document's,
// blank-padded (or cut) to exactly the image's description length. false
// when the user cancelled; nothing is changed then. An image without room
// for a description (length 0) has nothing to ask.
bool AskDescription(ConfiguratorState& state, Console& console) {
  const std::uint8_t length = state.document.image.descriptionLength;
  if (length == 0) {
    state.document.contents.description.clear();
    return true;
  }
  const std::string answer = InputLine(console, state.console, Text(Message::DescriptionPrompt),
                                       length, state.document.contents.description);
  if (answer.empty()) return false;
  state.document.contents.description = FitTo(answer, length);
  return true;
}

void Show(ConfiguratorState& state, Console& console, std::string_view text) {
  ShowMessage(console, state.console, text);
}

void Show(ConfiguratorState& state, Console& console, Message message) {
  Show(state, console, Text(message));
}

}  // namespace

void SaveComCommand(ConfiguratorState& state, Console& console) {
  if (!AskDescription(state, console)) {
    Show(state, console, Message::SaveComCancelled);
    return;
  }
  const std::string answer = InputLine(console, state.console, Text(Message::SaveComNamePrompt),
                                       kNameWidth, state.document.fileName);
  if (answer.empty()) {
    Show(state, console, Message::SaveComCancelled);
    return;
  }
  state.document.fileName = WithDefaultExtension(answer, ".COM");
  state.document.contents.internalName = InternalNameFromPath(state.document.fileName);

  // Only a file that could be opened for writing is asked about; one that
  // cannot (write-protected) fails below with the cannot-open message.
  const std::string hostName = HostFileName(state.codePage, state.document.fileName);
  if (CanOpenForReadingAndWriting(hostName) &&
      !AskOverwrite(state, console, state.document.fileName)) {
    Show(state, console, Message::SaveComCancelled);
    return;
  }

  // The description has exactly the image's length by now (AskDescription),
  // the internal name at least 8 characters, of which the image keeps 8.
  const ImageWriteResult result =
      WriteFilterImage(state.document.image, state.document.contents, hostName);
  if (result != ImageWriteResult::ImageWritten) {
    Show(state, console, Text(result, state.document.fileName));
    if (result == ImageWriteResult::ImageCannotOpen) return;
  }
  // A failed write left the old file as it was, so the changes are still in
  // no file: they stay marked, and quitting asks again.
  if (result == ImageWriteResult::ImageWritten) state.document.tableChanged = false;
  state.document.fileName.clear();
  RedrawAll(state);
}

void LoadTableCommand(ConfiguratorState& state, Console& console) {
  AskSaveChanges(state, console);

  std::string name;
  do {
    const std::string answer = InputLine(console, state.console, Text(Message::TableNamePrompt),
                                         kNameWidth, BeforeFirstDot(state.document.fileName));
    if (answer.empty()) {
      Show(state, console, Message::LoadTableCancelled);
      return;
    }
    name = WithDefaultExtension(answer, ".TBL");
  } while (ListMatchingFiles(console, state.console, name, state.codePage));

  // Each bad line gets its message and the read goes on with the next one.
  const ProblemHandler handler = [&](TableFileProblem problem, std::string_view excerpt) {
    Show(state, console, Text(problem, name, excerpt));
    return ProblemAnswer::GoOn;
  };
  TableFileRead read = ReadTableFile(HostFileName(state.codePage, name),
                                     state.document.image.descriptionLength, handler);
  if (!read.contents) {
    Show(state, console, Text(read.problem, name, read.excerpt));
    return;
  }

  state.document.fileName = BeforeFirstDot(name);
  state.document.contents.internalName = state.document.fileName;
  state.document.contents.description = std::move(read.contents->description);
  state.document.contents.table = read.contents->table;
  RedrawAll(state);
  state.document.tableChanged = false;
}

void SaveTableCommand(ConfiguratorState& state, Console& console) {
  if (!AskDescription(state, console)) {
    Show(state, console, Message::SaveTableCancelled);
    return;
  }
  const std::string answer = InputLine(console, state.console, Text(Message::TableNamePrompt),
                                       kNameWidth, BeforeFirstDot(state.document.fileName));
  if (answer.empty()) {
    Show(state, console, Message::SaveTableCancelled);
    return;
  }
  const std::string name = WithDefaultExtension(answer, ".TBL");
  state.document.contents.internalName = InternalNameFromPath(name);

  const std::string hostName = HostFileName(state.codePage, name);
  if (CanOpenForReading(hostName) && !AskOverwrite(state, console, name)) {
    Show(state, console, Message::SaveTableCancelled);
    return;
  }

  const TableWriteResult result =
      WriteTableFile(hostName, state.document.contents.table, state.document.contents.description,
                     state.document.image.descriptionLength);
  if (result != TableWriteResult::Written) {
    Show(state, console, Text(result, name));
    if (result == TableWriteResult::CannotOpenForOutput) return;
  }
  // As for F6: after a failed write the changes are still unsaved.
  if (result == TableWriteResult::Written) state.document.tableChanged = false;
  state.document.fileName = state.document.contents.internalName;
  RedrawAll(state);
}

void AskSaveChanges(ConfiguratorState& state, Console& console) {
  if (!state.document.tableChanged) return;
  const std::uint8_t code =
      AskOneKey(state, console, Text(Message::SaveChangesQuestion), " ", "CNT");
  if (code == 'C') {
    SaveComCommand(state, console);
  } else if (code == 'T') {
    SaveTableCommand(state, console);
  }
}

bool AskOverwrite(ConfiguratorState& state, Console& console, std::string_view name) {
  const std::uint8_t code =
      AskOneKey(state, console, Text(Message::OverwriteQuestion, name), "N", "01JNY");
  return code == '1' || code == 'J' || code == 'Y';
}

}  // namespace vorn
