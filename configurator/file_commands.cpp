// SPDX-License-Identifier: MIT
// The save and table-file commands (F6, F7, F8) and the two questions they
// ask. They talk to the user only through the dialogs and leave the formats
// to the core: the image and the table file are read and written there, and
// the core replaces an existing file only once the whole new one is written.
#include "configurator/file_commands.h"

#include <string>

#include "configurator/dialogs.h"
#include "configurator/history.h"
#include "configurator/messages.h"
#include "configurator/unsaved_work.h"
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

bool IsOneOf(char code, std::string_view accepted) {
  return accepted.find(code) != std::string_view::npos;
}

// A one-key answer: the key, its letter a to z made a capital; none when the
// question was cancelled (Esc, Ctrl-C, F3, a key that blanks the field, or
// Enter on a blank default) or broken.
struct OneKey {
  DialogEnd end = DialogEnd::Cancelled;
  char key = 0;
};

// Asks prompt with a one-cell field until the answer is one of accepted, or
// the question is cancelled or broken; a key not accepted asks again.
OneKey AskOneKey(ConfiguratorState& state, Console& console, std::string_view prompt,
                 std::string_view defaultValue, std::string_view accepted) {
  for (;;) {
    const LineInput answer = InputLine(console, state.console, prompt, 1, defaultValue);
    if (!answer.Entered()) return {answer.end};
    if (answer.text.empty()) return {DialogEnd::Cancelled};
    const char key = UpperAscii(answer.text.front());
    if (IsOneOf(key, accepted)) return {DialogEnd::Entered, key};
  }
}

// The part of name before its first full stop; empty when it holds none.
std::string BeforeFirstDot(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// A text entered; an empty one counts as cancelled, as every prompt of the
// save and load commands has it.
LineInput AskLine(ConfiguratorState& state, Console& console, std::string_view prompt,
                  std::uint8_t width, std::string_view defaultValue) {
  LineInput answer = InputLine(console, state.console, prompt, width, defaultValue);
  if (answer.Entered() && answer.text.empty()) answer.end = DialogEnd::Cancelled;
  return answer;
}

// Asks for the description to be saved and makes it the document's,
// blank-padded (or cut) to exactly the image's description length. Nothing
// is changed unless it was entered. An image without room for a
// description (length 0) has nothing to ask.
DialogEnd AskDescription(ConfiguratorState& state, Console& console) {
  const std::uint8_t length = state.document.image.descriptionLength;
  if (length == 0) {
    state.document.contents.description.clear();
    return DialogEnd::Entered;
  }
  const LineInput answer = AskLine(state, console, Text(Message::DescriptionPrompt), length,
                                   state.document.contents.description);
  if (answer.Entered()) state.document.contents.description = FitText(answer.text, length);
  return answer.end;
}

DialogEnd Show(ConfiguratorState& state, Console& console, std::string_view text) {
  return ShowMessage(console, state.console, text);
}

DialogEnd Show(ConfiguratorState& state, Console& console, Message message) {
  return Show(state, console, Text(message));
}

// A command that stops at a cancel says so with its message; the break
// passes through without one.
DialogEnd Stop(ConfiguratorState& state, Console& console, DialogEnd end, Message cancelled) {
  if (end == DialogEnd::Broken) return end;
  return Show(state, console, cancelled) == DialogEnd::Broken ? DialogEnd::Broken
                                                              : DialogEnd::Cancelled;
}

// F6 and F8 are one routine; where their files make them differ, the rules
// of each target say how.
enum class SaveOutcome : std::uint8_t {
  Written,
  WriteFailed,  // the old file is as it was; the save still ends as a written one
  CannotOpen,   // nothing was written: the save ends at its message
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::CannotOpen;
  std::string text;  // the message of a failure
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
  // The internal name the document takes from the name typed (name) and the
  // file it names (hostName, the locale's text), before the file is asked
  // about.
  std::string (*internalName)(const CodePage& page, const std::string& name,
                              const std::string& hostName);
  // Which existing file gets the overwrite question: an image must be open
  // for reading and writing (a write-protected one fails at the write with
  // the cannot-open message), a table file only readable.
  bool (*asksAbout)(const std::string& hostName);
  // A COM file is the one the document was loaded from or last written to:
  // another program (another vornedit, vornship) may have written it since,
  // and F6 says so before it asks to overwrite it.
  bool warnsOfChangeOnDisk;
  // A table file cannot hold a ';' of the description (the reader takes it
  // for a comment): F8 writes it as it is and then says that it is cut.
  bool warnsOfCutDescription;
  SaveResult (*write)(Document& document, const std::string& hostName, const std::string& name);
  // The document's file name once the save has run: none after F6 (the
  // next F6 asks without a default), the table's internal name after F8.
  std::string (*fileNameAfter)(const Document& document);
};

std::string AsItIs(const std::string& fileName) { return fileName; }

// A save names the document after the file, as a DOS program names itself.
std::string NamedAfterFile(const CodePage&, const std::string& name, const std::string&) {
  return InternalNameFromPath(name);
}

// The square in a name stands for a letter the code page lacks; an image's
// internal name takes '_' for it, as vornship writes it.
std::string ImageNamedAfterFile(const CodePage& page, const std::string& name,
                                const std::string& hostName) {
  return InternalNameFromPath(InternalNameSource(page, name, hostName));
}

// The description has exactly the image's length by now (AskDescription),
// the internal name at least 8 characters, of which the image keeps 8.
SaveResult WriteComImage(Document& document, const std::string& hostName, const std::string& name) {
  const ImageWriteResult result = WriteFilterImage(document.image, document.contents, hostName);
  switch (result) {
    case ImageWriteResult::ImageWritten:
      return {SaveOutcome::Written, {}};
    case ImageWriteResult::ImageCannotOpen:
      return {SaveOutcome::CannotOpen, Text(result, name)};
    default:
      return {SaveOutcome::WriteFailed, Text(result, name)};
  }
}

SaveResult WriteTable(Document& document, const std::string& hostName, const std::string& name) {
  const TableWriteResult result =
      WriteTableFile(hostName, document.contents.table, document.contents.description,
                     document.image.descriptionLength);
  switch (result) {
    case TableWriteResult::Written:
      return {SaveOutcome::Written, {}};
    case TableWriteResult::CannotOpenForOutput:
      return {SaveOutcome::CannotOpen, Text(result, name)};
    default:
      return {SaveOutcome::WriteFailed, Text(result, name)};
  }
}

constexpr SaveRules kComRules{
    .namePrompt = Message::SaveComNamePrompt,
    .cancelled = Message::SaveComCancelled,
    .extension = ".COM",
    .nameDefault = AsItIs,
    .takesNameAtOnce = true,
    .internalName = ImageNamedAfterFile,
    .asksAbout = CanOpenForReadingAndWriting,
    .warnsOfChangeOnDisk = true,
    .warnsOfCutDescription = false,
    .write = WriteComImage,
    .fileNameAfter = [](const Document&) { return std::string(); },
};

constexpr SaveRules kTableRules{
    .namePrompt = Message::TableNamePrompt,
    .cancelled = Message::SaveTableCancelled,
    .extension = ".TBL",
    .nameDefault = BeforeFirstDot,
    .takesNameAtOnce = false,
    .internalName = NamedAfterFile,
    .asksAbout = CanOpenForReading,
    .warnsOfChangeOnDisk = false,
    .warnsOfCutDescription = true,
    .write = WriteTable,
    .fileNameAfter = [](const Document& document) { return document.contents.internalName; },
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

DialogEnd LoadTableCommand(ConfiguratorState& state, Console& console) {
  const DialogEnd asked = AskSaveChanges(state, console, Message::LoadTableCancelled);
  if (asked != DialogEnd::Entered) return asked;

  std::string name;
  Listing listing = Listing::NoWildcard;
  do {
    const LineInput answer = AskLine(state, console, Text(Message::TableNamePrompt), kNameWidth,
                                     BeforeFirstDot(state.document.fileName));
    if (!answer.Entered()) return Stop(state, console, answer.end, Message::LoadTableCancelled);
    name = WithDefaultExtension(answer.text, ".TBL", ExtensionRule::WhenNoDot);
    listing = ListMatchingFiles(console, state.console, name, state.codePage);
    if (listing == Listing::Broken) return DialogEnd::Broken;
  } while (listing == Listing::Listed);

  // Each bad line gets its message and the read goes on with the next one;
  // a break at a message stops the read, and the table read so far is not
  // taken: what the run keeps is the table as it was.
  bool broken = false;
  const ProblemHandler handler = [&](TableFileProblem problem, std::string_view excerpt) {
    broken = Show(state, console, Text(problem, name, excerpt)) == DialogEnd::Broken;
    return broken ? ProblemAnswer::Stop : ProblemAnswer::GoOn;
  };
  TableFileRead read =
      ReadTableFile(ResolveFileName(ShownName(state.codePage, name, state.document.givenName)),
                    state.document.image.descriptionLength, handler);
  if (broken) return DialogEnd::Broken;
  if (!read.contents) {
    const DialogEnd shown = Show(state, console, Text(read.problem, name, read.excerpt));
    return shown == DialogEnd::Broken ? shown : DialogEnd::Cancelled;
  }

  // The table file's name both as file name and as internal name, as it stands.
  const std::string fileName = BeforeFirstDot(name);
  const DocumentNames names{fileName, fileName, std::move(read.contents->description)};
  ChangeDocument(state.document, state.history, read.contents->table, &names, false);
  RedrawAll(state);
  return DialogEnd::Entered;
}

DialogEnd SaveComCommand(ConfiguratorState& state, Console& console) {
  return SaveDocument(state, console, SaveTarget::ComImage);
}

DialogEnd SaveTableCommand(ConfiguratorState& state, Console& console) {
  return SaveDocument(state, console, SaveTarget::TableFile);
}

DialogEnd SaveDocument(ConfiguratorState& state, Console& console, SaveTarget target) {
  const SaveRules& rules = RulesOf(target);
  Document& document = state.document;
  const DialogEnd described = AskDescription(state, console);
  if (described != DialogEnd::Entered) return Stop(state, console, described, rules.cancelled);
  const LineInput answer = AskLine(state, console, Text(rules.namePrompt), kNameWidth,
                                   rules.nameDefault(document.fileName));
  if (!answer.Entered()) return Stop(state, console, answer.end, rules.cancelled);
  const std::string name =
      WithDefaultExtension(answer.text, rules.extension, ExtensionRule::WhenNoDot);
  if (rules.takesNameAtOnce) document.fileName = name;
  const std::string hostName = ResolveFileName(ShownName(state.codePage, name, document.givenName));
  document.contents.internalName = rules.internalName(state.codePage, name, hostName);
  if (rules.asksAbout(hostName)) {
    if (rules.warnsOfChangeOnDisk && WasChangedOnDisk(document, hostName) &&
        Show(state, console, Text(Message::ChangedOnDisk, name)) == DialogEnd::Broken)
      return DialogEnd::Broken;
    const DialogEnd overwrite = AskOverwrite(state, console, name);
    if (overwrite != DialogEnd::Entered) return Stop(state, console, overwrite, rules.cancelled);
  }

  const SaveResult result = rules.write(document, hostName, name);
  // A failed write left the old file as it was, so the changes are still in
  // no file: they stay marked, and quitting asks again.
  const bool written = result.outcome == SaveOutcome::Written;
  if (written) {
    document.tableChanged = false;
    MarkSaved(state.history);
    if (rules.warnsOfChangeOnDisk) document.imageFile = LookAtFile(ResolveExistingName(hostName));
  } else if (Show(state, console, result.text) == DialogEnd::Broken) {
    return DialogEnd::Broken;
  }
  if (result.outcome == SaveOutcome::CannotOpen) return DialogEnd::Cancelled;
  document.fileName = rules.fileNameAfter(document);
  RedrawAll(state);
  if (!written) return DialogEnd::Cancelled;
  // The description's field is far shorter than what a D line gives back, so
  // only a ';' can cut what F8 writes.
  if (rules.warnsOfCutDescription &&
      DescriptionWhenReadBack(document.contents.description, document.image.descriptionLength) ==
          DescriptionReadBack::CutAtSemicolon)
    return Show(state, console, Message::DescriptionCut) == DialogEnd::Broken ? DialogEnd::Broken
                                                                              : DialogEnd::Entered;
  return DialogEnd::Entered;
}

void NameAs(Document& document, std::string name) {
  document.contents.internalName = name;
  document.fileName = std::move(name);
}

DialogEnd AskSaveChanges(ConfiguratorState& state, Console& console, Message cancelled) {
  if (!state.document.tableChanged) return DialogEnd::Entered;
  const OneKey answer = AskOneKey(state, console, Text(Message::SaveChangesQuestion), " ", "CNT");
  // Esc, Ctrl-C, F3, Enter: as Esc everywhere else, the operation is
  // cancelled, and the changes stay.
  if (answer.end != DialogEnd::Entered) return Stop(state, console, answer.end, cancelled);
  switch (answer.key) {
    case 'C':
      return SaveDocument(state, console, SaveTarget::ComImage);
    case 'T':
      return SaveDocument(state, console, SaveTarget::TableFile);
    default:  // N
      return DialogEnd::Entered;
  }
}

DialogEnd AskOverwrite(ConfiguratorState& state, Console& console, std::string_view name) {
  const OneKey answer =
      AskOneKey(state, console, Text(Message::OverwriteQuestion, name), "N", "01JNY");
  if (answer.end != DialogEnd::Entered) return answer.end;
  return IsOneOf(answer.key, "1JY") ? DialogEnd::Entered : DialogEnd::Cancelled;
}

}  // namespace vorn
