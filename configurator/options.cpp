// SPDX-License-Identifier: MIT
// Options begin with "--"; every other argument, and everything after a lone
// "--", is a file name, so a name that begins with "-" can still be given.
#include "configurator/options.h"

#include <algorithm>
#include <charconv>

#include "configurator/messages.h"
#include "core/code_page.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

bool ReadCodePage(std::string_view value, int& codePage) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [last, failure] = std::from_chars(value.data(), end, number);
  if (failure != std::errc{} || last != end) return false;
  if (std::find(kDosCodePages.begin(), kDosCodePages.end(), number) == kDosCodePages.end())
    return false;
  codePage = number;
  return true;
}

// N, or N:M for the From row in N and everything else in M.
bool ReadCodePages(std::string_view value, EditorOptions& options) {
  const std::size_t colon = value.find(':');
  int display = 0;
  int from = 0;
  if (colon == std::string_view::npos) {
    if (!ReadCodePage(value, display)) return false;
    from = display;
  } else if (!ReadCodePage(value.substr(0, colon), from) ||
             !ReadCodePage(value.substr(colon + 1), display)) {
    return false;
  }
  options.codePage = display;
  options.fromCodePage = from;
  return true;
}

std::string CodePageList() {
  std::string list;
  for (int number : kDosCodePages) {
    if (!list.empty()) list += ", ";
    list += std::to_string(number);
  }
  return list;
}

}  // namespace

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
      if (!ReadCodePages(value, options)) {
        error = Text(Message::CodePageRefused, CodePageList());
        return OptionsResult::Refused;
      }
    } else {
      error = Text(Message::UnknownOption, arg);
      return OptionsResult::Refused;
    }
  }
  return OptionsResult::Run;
}

std::string EditorHelpText() { return Text(Message::HelpText, CodePageList()); }

std::string EditorVersionText() { return Text(Message::VersionText); }

}  // namespace vorn
