// SPDX-License-Identifier: MIT
// vornedit: the configurator in a real terminal. The run itself is
// RunConfigurator; here the options are read, the terminal is opened and put
// back, the banner printed and the process ended, the one place that does.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "configurator/display.h"
#include "configurator/messages.h"
#include "configurator/options.h"
#include "configurator/shell.h"
#include "configurator/state.h"
#include "configurator/unsaved_work.h"
#include "console/terminal.h"
#include "core/code_page.h"
#include "core/table.h"

namespace {

// A control byte in a name reaches a terminal in caret form (^[), so that it
// cannot act on it; into a file or pipe the bytes stay as they are.
std::string ShownOnStandardError(const std::string& text) {
  return isatty(STDERR_FILENO) == 0 ? text : vorn::CaretForm(text);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit fails a save (EFBIG), which shows its message, instead
  // of ending the program with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorn::EditorOptions options;
  std::string error;
  const char* mouseSetting = std::getenv("VORNEDIT_MOUSE");
  switch (vorn::ParseEditorOptions(args, mouseSetting ? mouseSetting : "", options, error)) {
    case vorn::OptionsResult::Help:
      std::fputs(vorn::EditorHelpText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case vorn::OptionsResult::Version:
      std::fputs(vorn::EditorVersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case vorn::OptionsResult::Refused:
      std::fprintf(stderr, "vornedit: %s\n", error.c_str());
      return 1;
    case vorn::OptionsResult::Run:
      break;
  }
  // The state starts with code page 437 loaded, for both rows.
  vorn::ConfiguratorState state;
  for (const auto& [number, page] : {std::pair{options.codePage, &state.codePage},
                                     std::pair{options.fromCodePage, &state.fromCodePage}}) {
    if (page->number == number) continue;
    const std::optional<vorn::CodePage> loaded = vorn::LoadCodePage(number);
    if (!loaded) {
      const std::string text = vorn::configurator::Text(vorn::configurator::Message::NoConverter,
                                                        std::to_string(number));
      std::fprintf(stderr, "vornedit: %s\n", text.c_str());
      return 1;
    }
    *page = *loaded;
  }
  vorn::TerminalSettings settings;
  settings.mouse = options.mouse;
  settings.display = vorn::DisplayGlyphsOf(state.codePage, state.fromCodePage);
  const std::unique_ptr<vorn::TerminalConsole> console =
      vorn::TerminalConsole::Open(error, settings);
  if (!console) {
    std::fprintf(stderr, "vornedit: %s\n", error.c_str());
    return 1;
  }
  const vorn::EditorExitCode code = vorn::RunConfigurator(state, *console, options.files);
  // An end without the save question keeps unsaved changes in a new file,
  // before anything else: the terminal may be gone (a hang-up), and every
  // write to it below then fails and is let go.
  std::optional<vorn::UnsavedWorkSave> kept;
  if (code == vorn::EditorExitCode::Break && state.document.tableChanged)
    kept = vorn::SaveUnsavedWork(state.document, vorn::HomeDirectory());
  // Full-screen mode ends first, so that the terminal is as it was, and the
  // banner stays on the normal screen.
  console->Shutdown();
  // The end is decided and the work kept: a hang-up that the going terminal
  // sends only now must not cut off the banner and the line about the save.
  std::signal(SIGHUP, SIG_IGN);
  std::fputs(vorn::EditorBanner().c_str(), stdout);
  std::fflush(stdout);
  if (kept) {
    using vorn::configurator::Message;
    const std::string line =
        kept->written
            ? vorn::configurator::Text(Message::UnsavedWritten, kept->path)
            : vorn::configurator::Text(Message::UnsavedNotWritten, kept->path, kept->reason);
    std::fprintf(stderr, "%s\n", ShownOnStandardError(line).c_str());
  }
  return static_cast<int>(code);
}
