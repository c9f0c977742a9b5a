// SPDX-License-Identifier: MIT
// Options begin with "--"; every other argument, and everything after a lone
// "--", is a file name, so a name that begins with "-" can still be given.
#include "configurator/options.h"

#include "configurator/messages.h"
#include "core/code_page.h"

namespace vorn {

using configurator::Message;
using configurator::Text;

OptionsResult ParseEditorOptions(const std::vector<std::string>& args,
                                 std::string_view mouseSetting, EditorOptions& options,
                                 std::string& error) {
  if (mouseSetting == "0") options.mouse = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      return OptionsResult::Help;
    } else if (arg == "--version") {
      return OptionsResult::Version;
    } else if (arg == "--no-mouse") {
      options.mouse = false;
    } else if (arg == "--codepage" || arg.compare(0, 11, "--codepage=") == 0) {
      std::string_view value;
      if (arg.size() > 10) {
        value = std::string_view(arg).substr(11);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (!ParseDosCodePagePair(value, kAnyDigits, options.fromCodePage, options.codePage)) {
        error = Text(Message::CodePageRefused, DosCodePageList(", "));
        return OptionsResult::Refused;
      }
    } else {
      error = Text(Message::UnknownOption, arg);
      return OptionsResult::Refused;
    }
  }
  return OptionsResult::Run;
}

// The pages one a blank apart, so that their line fits 80 columns.
std::string EditorHelpText() { return Text(Message::HelpText, DosCodePageList(" ")); }

std::string EditorVersionText() { return Text(Message::VersionText); }

}  // namespace vorn
