// SPDX-License-Identifier: MIT
// The configurator's main program as a function of a Console: start-up, the
// first load, the command loop, and the COM load command. Nothing here ends
// the process or knows the terminal; main.cpp does that.
#include "configurator/shell.h"

#include <algorithm>
#include <utility>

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
  void (*run)(ConfiguratorState&, Console&);
};
constexpr Command kCommands[] = {
    {keys::kF1, [](ConfiguratorState& s, Console& c) { ClearTable(s, c, true); }},
    {keys::kF2, [](ConfiguratorState& s, Console& c) { ClearTable(s, c, false); }},
    {keys::kF4, [](ConfiguratorState&, Console& c) { Beep(c); }},
    {keys::kF5, LoadComCommand},
    {keys::kF6, SaveComCommand},
    {keys::kF7, LoadTableCommand},
    {keys::kF8, SaveTableCommand},
    {keys::kF9, InvertibilityReport},
    {keys::kF10, [](ConfiguratorState& s, Console&) { InvertCommand(s); }},
};

void RunCommand(ConfiguratorState& state, Console& console, std::uint8_t key) {
  for (const Command& command : kCommands) {
    if (command.key == key) {
      command.run(state, console);
      return;
    }
  }
}

void TakeScreenSize(ConfiguratorState& state, Console& console) {
  const Screen& screen = console.screen();
  state.console.screenCols = static_cast<std::uint8_t>(std::min(screen.Cols(), kLayoutCols));
  state.console.screenRows = static_cast<std::uint8_t>(std::min(screen.Rows(), kLayoutRows));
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

  // A break ends every dialog as Esc does, and the run as soon as the
  // command it came in gives back control.
  do {
    LoadComCommand(state, console);
    if (console.Broken()) return kExitBreak;
    if (document.fileName.empty()) return kExitCancelled;
    // A failed first load asks next time, with an empty default.
    if (!document.fileLoaded) document.fileName.clear();
  } while (!document.fileLoaded);

  // The too-small notice names the file that a quit there keeps the changes in.
  console.SetQuitKeeps([&document] {
    return document.tableChanged ? UnsavedWorkName(document.imageFile.hostName, HomeDirectory())
                                 : std::string();
  });
  for (;;) {
    const KeyValue key = EditGrid(state, console);
    if (key.kind == KeyValue::Kind::Break) break;
    if (key.IsExtended(keys::kF3)) {
      if (AskSaveChanges(state, console, Message::QuitCancelled)) break;
      if (console.Broken()) break;
      continue;
    }
    RunCommand(state, console, key.code);
    if (console.Broken()) break;
  }
  console.SetQuitKeeps(nullptr);
  return console.Broken() ? kExitBreak : kExitQuit;
}

void LoadComCommand(ConfiguratorState& state, Console& console) {
  if (!AskSaveChanges(state, console, Message::LoadComCancelled)) return;
  bool ask = state.document.fileLoaded;
  std::string name;
  do {
    name = state.document.fileName;
    if (ask || name.empty())
      name = InputLine(console, state.console, Text(Message::ComNamePrompt), 80, name);
    if (state.document.fileName.empty())
      state.document.fileName = name;  // as typed, before an extension
    if (name.empty()) {
      ShowMessage(console, state.console, Text(Message::LoadComCancelled));
      return;
    }
    name = WithDefaultExtension(name, ".COM", ExtensionRule::WhenNoDot);
    ask = true;
  } while (ListMatchingFiles(console, state.console, name, state.codePage));

  FilterImage image;
  ImageContents contents;
  std::string signature;
  const std::string hostName =
      ResolveFileName(ShownName(state.codePage, name, state.document.givenName));
  const ImageReadResult result = ReadFilterImage(hostName, image, contents, &signature);
  if (result != ImageReadResult::ImageLoaded) {
    ShowMessage(console, state.console, Text(result, name, signature));
    return;
  }
  state.document.image = std::move(image);
  state.document.contents = std::move(contents);
  state.document.tableChanged = false;
  state.document.fileLoaded = true;
  state.document.fileName = name;
  state.document.imageFile = LookAtFile(ResolveExistingName(hostName));
  RedrawAll(state);
}

std::string EditorBanner() { return Text(Message::Banner); }

}  // namespace vorn
