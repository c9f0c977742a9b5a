// SPDX-License-Identifier: MIT
// The save and table-file commands (F6, F7, F8) and the two questions they
// ask. They talk to the user only through the dialogs and leave the formats
// to the core: the image and the table file are read and written there, and
// the core replaces an existing file only once the whole new one is written.
#include "configurator/file_commands.h"

#include <string>

#include "configurator/dialogs.h"
#include "configurator/messages.h"
#include "configurator/unsaved_work.h"
#include "console/keys.h"
#include "core/dos_names.h"
#include "core/file_names.h"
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

// The part of name before its first full stop; empty when it holds none.
std::string BeforeFirstDot(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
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
  state.document.contents.description = FitText(answer, length);
  return true;
}

void Show(ConfiguratorState& state, Console& console, std::string_view text) {
  ShowMessage(console, state.console, text);
}

void Show(ConfiguratorState& state, Console& console, Message message) {
  Show(state, console, Text(message));
}

// F6 and F8 are one routine; where their files make them differ, the rules
// of each target say how.
struct SaveResult {
  bool written = false;
  bool cannotOpen = false;  // nothing was written: the save ends at its message
  std::string text;         // the message of a failure
};

struct SaveRules {
  Message namePrompt;
  Message cancelled;
  const char* extension;
  // The default of the name prompt, from the document's file name.
  std::string (*nameDefault)(const std::string& fileName);
  // F6 takes the name typed as the document's at once, so that a save
  // cancelled at the overwrite question or refused at the open offers it
  // again; F8 leaves the file name alone until the file is written.
  bool takesNameAtOnce;
  // Which existing file gets the overwrite question: an image must be open
  // for reading and writing (a write-protected one fails at the write with
  // the cannot-open message), a table file only readable.
  bool (*asksAbout)(const std::string& hostName);
  // A COM file is the one the document was loaded from or last written to:
  // another program (another vornedit, vornship) may have written it since,
  // and F6 says so before it asks to overwrite it.
  bool warnsOfChangeOnDisk;
  SaveResult (*write)(Document& document, const std::string& hostName, const std::string& name);
  // The document's file name once the save has run: none after F6 (the
  // next F6 asks without a default), the table's internal name after F8.
  std::string (*fileNameAfter)(const Document& document);
};

std::string AsItIs(const std::string& fileName) { return fileName; }

// The description has exactly the image's length by now (AskDescription),
// the internal name at least 8 characters, of which the image keeps 8.
SaveResult WriteComImage(Document& document, const std::string& hostName, const std::string& name) {
  const ImageWriteResult result = WriteFilterImage(document.image, document.contents, hostName);
  return {result == ImageWriteResult::ImageWritten, result == ImageWriteResult::ImageCannotOpen,
          Text(result, name)};
}

SaveResult WriteTable(Document& document, const std::string& hostName, const std::string& name) {
  const TableWriteResult result =
      WriteTableFile(hostName, document.contents.table, document.contents.description,
                     document.image.descriptionLength);
  return {result == TableWriteResult::Written, result == TableWriteResult::CannotOpenForOutput,
          Text(result, name)};
}

constexpr SaveRules kComRules{
    Message::SaveComNamePrompt,
    Message::SaveComCancelled,
    ".COM",
    AsItIs,
    true,
    CanOpenForReadingAndWriting,
    true,
    WriteComImage,
    [](const Document&) { return std::string(); },
};

constexpr SaveRules kTableRules{
    Message::TableNamePrompt,
    Message::SaveTableCancelled,
    ".TBL",
    BeforeFirstDot,
    false,
    CanOpenForReading,
    false,
    WriteTable,
    [](const Document& document) { return document.contents.internalName; },
};

// The file F6 is about to overwrite is the COM file seen last, and it is no
// longer as it was then.
bool WasChangedOnDisk(const Document& document, const std::string& hostName) {
  const FileOnDisk& seen = document.imageFile;
  return !seen.hostName.empty() && SameFile(ResolveExistingName(hostName), seen.hostName) &&
         ChangedOnDisk(seen);
}

const SaveRules& RulesOf(SaveTarget target) {
  return target == SaveTarget::ComImage ? kComRules : kTableRules;
}

}  // namespace

void LoadTableCommand(ConfiguratorState& state, Console& console) {
  if (!AskSaveChanges(state, console, Message::LoadTableCancelled)) return;

  std::string name;
  do {
    const std::string answer = InputLine(console, state.console, Text(Message::TableNamePrompt),
                                         kNameWidth, BeforeFirstDot(state.document.fileName));
    if (answer.empty()) {
      Show(state, console, Message::LoadTableCancelled);
      return;
    }
    name = WithDefaultExtension(answer, ".TBL", ExtensionRule::WhenNoDot);
  } while (ListMatchingFiles(console, state.console, name, state.codePage));

  // Each bad line gets its message and the read goes on with the next one.
  const ProblemHandler handler = [&](TableFileProblem problem, std::string_view excerpt) {
    Show(state, console, Text(problem, name, excerpt));
    return ProblemAnswer::GoOn;
  };
  TableFileRead read =
      ReadTableFile(ResolveFileName(ShownName(state.codePage, name, state.document.givenName)),
                    state.document.image.descriptionLength, handler);
  if (!read.contents) {
    Show(state, console, Text(read.problem, name, read.excerpt));
    return;
  }
  // A break during the messages of bad lines ends the run: the table read
  // is not taken, so that what is kept is the table as it was.
  if (console.Broken()) return;

  NameAs(state.document, BeforeFirstDot(name));
  state.document.contents.description = std::move(read.contents->description);
  state.document.contents.table = read.contents->table;
  RedrawAll(state);
  state.document.tableChanged = false;
}

void SaveComCommand(ConfiguratorState& state, Console& console) {
  SaveDocument(state, console, SaveTarget::ComImage);
}

void SaveTableCommand(ConfiguratorState& state, Console& console) {
  SaveDocument(state, console, SaveTarget::TableFile);
}

bool SaveDocument(ConfiguratorState& state, Console& console, SaveTarget target) {
  const SaveRules& rules = RulesOf(target);
  Document& document = state.document;
  if (!AskDescription(state, console)) {
    Show(state, console, rules.cancelled);
    return false;
  }
  const std::string answer = InputLine(console, state.console, Text(rules.namePrompt), kNameWidth,
                                       rules.nameDefault(document.fileName));
  if (answer.empty()) {
    Show(state, console, rules.cancelled);
    return false;
  }
  const std::string name = WithDefaultExtension(answer, rules.extension, ExtensionRule::WhenNoDot);
  if (rules.takesNameAtOnce) document.fileName = name;
  NameAfterFile(document, name);

  const std::string hostName = ResolveFileName(ShownName(state.codePage, name, document.givenName));
  if (target == SaveTarget::ComImage)
    NameAfterFile(document, InternalNameSource(state.codePage, name, hostName));
  if (rules.asksAbout(hostName)) {
    if (rules.warnsOfChangeOnDisk && WasChangedOnDisk(document, hostName))
      Show(state, console, Text(Message::ChangedOnDisk, name));
    if (!AskOverwrite(state, console, name)) {
      Show(state, console, rules.cancelled);
      return false;
    }
  }

  const SaveResult result = rules.write(document, hostName, name);
  if (!result.written) {
    Show(state, console, result.text);
    if (result.cannotOpen) return false;
  }
  // A failed write left the old file as it was, so the changes are still in
  // no file: they stay marked, and quitting asks again.
  if (result.written) {
    document.tableChanged = false;
    if (rules.warnsOfChangeOnDisk) document.imageFile = LookAtFile(ResolveExistingName(hostName));
  }
  document.fileName = rules.fileNameAfter(document);
  RedrawAll(state);
  return result.written;
}

void NameAfterFile(Document& document, std::string_view fileName) {
  document.contents.internalName = InternalNameFromPath(fileName);
}

void NameAs(Document& document, std::string name) {
  document.contents.internalName = name;
  document.fileName = std::move(name);
}

bool AskSaveChanges(ConfiguratorState& state, Console& console, Message cancelled) {
  if (!state.document.tableChanged) return true;
  switch (AskOneKey(state, console, Text(Message::SaveChangesQuestion), " ", "CNT")) {
    case 'N':
      return true;
    case 'C':
      return SaveDocument(state, console, SaveTarget::ComImage);
    case 'T':
      return SaveDocument(state, console, SaveTarget::TableFile);
    default:
      // Esc, Ctrl-C, F3, Enter: as Esc everywhere else, the operation is
      // cancelled, and the changes stay.
      Show(state, console, cancelled);
      return false;
  }
}

bool AskOverwrite(ConfiguratorState& state, Console& console, std::string_view name) {
  const std::uint8_t code =
      AskOneKey(state, console, Text(Message::OverwriteQuestion, name), "N", "01JNY");
  return code == '1' || code == 'J' || code == 'Y';
}

}  // namespace vorn
