// SPDX-License-Identifier: MIT
// The configurator's main program as a function of a Console: start-up, the
// first load, the command loop, and the COM load command. Nothing here ends
// the process or knows the terminal; main.cpp does that.
#include "configurator/shell.h"

#include <algorithm>
#include <utility>

#include "configurator/command_menu.h"
#include "configurator/dialogs.h"
#include "configurator/file_commands.h"
#include "configurator/messages.h"
#include "configurator/table_commands.h"
#include "configurator/table_screen.h"
#include "configurator/unsaved_work.h"
#include "console/keys.h"
#include "core/dos_names.h"
#include "core/file_names.h"
#include "core/filter_image.h"
#include "core/host_files.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

// The layout is that of the 80 by 25 text screen and uses the top-left 80x25
// of a larger terminal (rows 1 to 24 of one with exactly 24 rows); the
// dialogs' windows, which follow the screen size, then stay inside their
// frames.
constexpr int kLayoutCols = 80;
constexpr int kLayoutRows = 25;

// The command of each function key that ends the grid editor; F3 has none,
// it ends the command loop.
struct Command {
  std::uint8_t key;
  DialogEnd (*run)(ConfiguratorState&, Console&);
};
constexpr Command kCommands[] = {
    {keys::kF1, [](ConfiguratorState& s, Console& c) { return ClearTable(s, c, ClearTo::Zero); }},
    {keys::kF2,
     [](ConfiguratorState& s, Console& c) { return ClearTable(s, c, ClearTo::Identity); }},
    {keys::kF4, CommandMenu},
    {keys::kF5, LoadComCommand},
    {keys::kF6, SaveComCommand},
    {keys::kF7, LoadTableCommand},
    {keys::kF8, SaveTableCommand},
    {keys::kF9, InvertibilityReport},
    {keys::kF10,
     [](ConfiguratorState& s, Console&) {
       InvertCommand(s);
       return DialogEnd::Entered;
     }},
};

DialogEnd RunCommand(ConfiguratorState& state, Console& console, std::uint8_t key) {
  for (const Command& command : kCommands) {
    if (command.key == key) return command.run(state, console);
  }
  return DialogEnd::Entered;
}

void TakeScreenSize(ConfiguratorState& state, Console& console) {
  const Screen& screen = console.screen();
  state.console.screenCols = static_cast<std::uint8_t>(std::min(screen.Cols(), kLayoutCols));
  state.console.screenRows = static_cast<std::uint8_t>(std::min(screen.Rows(), kLayoutRows));
}

std::string Size(int cols, int rows) { return std::to_string(cols) + "x" + std::to_string(rows); }

// A quit at the notice ends the run as the break does, and the changes not
// yet saved are kept: the notice names the file they go to.
std::string TooSmallNotice(const Document& document, int cols, int rows, int neededCols,
                           int neededRows) {
  std::string notice =
      Text(Message::TooSmallNotice, Size(cols, rows), Size(neededCols, neededRows));
  if (document.tableChanged) {
    const std::string keeps = UnsavedWorkName(document.imageFile.hostName, HomeDirectory());
    if (!keeps.empty()) notice += Text(Message::TooSmallKeeps, keeps);
  }
  return notice + Text(Message::TooSmallEnd);
}

// Loads until a file is loaded (Entered), or the user cancels with no file
// name known (Cancelled), or the break comes.
DialogEnd FirstLoad(ConfiguratorState& state, Console& console) {
  Document& document = state.document;
  do {
    if (LoadComCommand(state, console) == DialogEnd::Broken) return DialogEnd::Broken;
    if (document.fileName.empty()) return DialogEnd::Cancelled;
    // A failed first load asks next time, with an empty default.
    if (!document.fileLoaded) document.fileName.clear();
  } while (!document.fileLoaded);
  return DialogEnd::Entered;
}

// The grid editor and the command of each function key, until F3 and its
// question let the run end, or the break comes. A break ends the dialog it
// comes in, every command around it, and the run.
EditorExitCode CommandLoop(ConfiguratorState& state, Console& console) {
  for (;;) {
    const KeyValue key = EditGrid(state, console);
    if (key.kind == KeyValue::Kind::Break) return EditorExitCode::Break;
    DialogEnd end = DialogEnd::Entered;
    if (key.IsExtended(keys::kF3)) {
      // The quit goes on unless the question was cancelled.
      end = AskSaveChanges(state, console, Message::QuitCancelled);
      if (end == DialogEnd::Entered) return EditorExitCode::Quit;
    } else {
      end = RunCommand(state, console, key.code);
    }
    if (end == DialogEnd::Broken) return EditorExitCode::Break;
  }
}

void ClearWholeScreen(const ConfiguratorState& state, Console& console) {
  Screen& screen = console.screen();
  screen.SetWindow(1, 1, state.console.screenCols, state.console.screenRows);
  screen.ClearWindow();
}

}  // namespace

void ReadCursorShape(ConfiguratorState& state, Console& console) {
  state.console.savedCursorShape = console.screen().CursorShape();
}

EditorExitCode RunConfigurator(ConfiguratorState& state, Console& console,
                               const std::vector<std::string>& args) {
  TakeScreenSize(state, console);
  ReadCursorShape(state, console);
  ClearWholeScreen(state, console);
  Document& document = state.document;
  // The name on the command line is the file system's: the program holds
  // and shows it as text of the display code page, as if it had been typed,
  // and what shows for it opens it by its bytes.
  document.givenName = args.empty() ? std::string() : args.front();
  document.fileName = ShownFileName(state.codePage, document.givenName);
  document.fileLoaded = false;
  document.tableChanged = false;
  console.SetTooSmallNotice([&document](int cols, int rows, int neededCols, int neededRows) {
    return TooSmallNotice(document, cols, rows, neededCols, neededRows);
  });
  const DialogEnd loaded = FirstLoad(state, console);
  const EditorExitCode code = loaded == DialogEnd::Entered  ? CommandLoop(state, console)
                              : loaded == DialogEnd::Broken ? EditorExitCode::Break
                                                            : EditorExitCode::Cancelled;
  console.SetTooSmallNotice(nullptr);
  return code;
}

DialogEnd LoadComCommand(ConfiguratorState& state, Console& console) {
  const DialogEnd asked = AskSaveChanges(state, console, Message::LoadComCancelled);
  if (asked != DialogEnd::Entered) return asked;
  bool ask = state.document.fileLoaded;
  std::string name;
  Listing listing = Listing::NoWildcard;
  do {
    name = state.document.fileName;
    if (ask || name.empty()) {
      const LineInput answer =
          InputLine(console, state.console, Text(Message::ComNamePrompt), 80, name);
      if (answer.end == DialogEnd::Broken) return answer.end;
      name = answer.text;
    }
    if (state.document.fileName.empty())
      state.document.fileName = name;  // as typed, before an extension
    if (name.empty()) {
      return ShowMessage(console, state.console, Text(Message::LoadComCancelled)) ==
                     DialogEnd::Broken
                 ? DialogEnd::Broken
                 : DialogEnd::Cancelled;
    }
    name = WithDefaultExtension(name, ".COM", ExtensionRule::WhenNoDot);
    ask = true;
    listing = ListMatchingFiles(console, state.console, name, state.codePage);
    if (listing == Listing::Broken) return DialogEnd::Broken;
  } while (listing == Listing::Listed);

  FilterImage image;
  ImageContents contents;
  std::string signature;
  const std::string hostName =
      ResolveFileName(ShownName(state.codePage, name, state.document.givenName));
  const ImageReadResult result = ReadFilterImage(hostName, image, contents, &signature);
  if (result != ImageReadResult::ImageLoaded) {
    return ShowMessage(console, state.console, Text(result, name, signature)) == DialogEnd::Broken
               ? DialogEnd::Broken
               : DialogEnd::Cancelled;
  }
  state.document.image = std::move(image);
  state.document.contents = std::move(contents);
  state.document.tableChanged = false;
  StartHistory(state.history, false);
  state.document.fileLoaded = true;
  state.document.fileName = name;
  state.document.imageFile = LookAtFile(ResolveExistingName(hostName));
  RedrawAll(state);
  return DialogEnd::Entered;
}

std::string EditorBanner() { return Text(Message::Banner); }

}  // namespace vorn
