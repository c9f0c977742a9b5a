// SPDX-License-Identifier: MIT
// vornedit: the configurator in a real terminal. The run itself is
// RunConfigurator; here the terminal is opened, the exit handler installed
// and the process ended.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "configurator/messages.h"
#include "configurator/options.h"
#include "configurator/shell.h"
#include "configurator/state.h"
#include "console/terminal.h"
#include "core/code_page.h"

namespace {

// Static, and made before the exit handler is installed, so that both are
// still there when it runs (after main returns, at std::exit(1), or at the
// exit code 255 of Ctrl-Break).
vorn::ConfiguratorState state;
std::unique_ptr<vorn::TerminalConsole> console;

// Restores the cursor and clears the screen, leaves full-screen mode so that
// the terminal is as it was, and then leaves the banner on the normal screen.
void AtExit() {
  if (!console) return;
  vorn::ExitHandler(state, *console);
  console->Shutdown();
  for (const std::string& line : vorn::BannerLines()) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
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
  // The state starts with code page 437 loaded.
  if (state.codePage.number != options.codePage) {
    const std::optional<vorn::CodePage> codePage = vorn::LoadCodePage(options.codePage);
    if (!codePage) {
      const std::string text = vorn::configurator::Text(vorn::configurator::Message::NoConverter,
                                                        std::to_string(options.codePage));
      std::fprintf(stderr, "vornedit: %s\n", text.c_str());
      return 1;
    }
    state.codePage = *codePage;
  }
  vorn::TerminalSettings settings;
  settings.mouse = options.mouse;
  const vorn::GlyphTable glyphs = vorn::MakeGlyphTable(state.codePage.characters);
  settings.glyphs = &glyphs;
  console = vorn::TerminalConsole::Open(error, settings);
  if (!console) {
    std::fprintf(stderr, "vornedit: %s\n", error.c_str());
    return 1;
  }
  std::atexit(AtExit);
  return vorn::RunConfigurator(state, *console, options.files);
}
