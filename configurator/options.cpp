// Options begin with "--"; every other argument, and everything after a lone
// "--", is a file name, so a name that begins with "-" can still be given.
#include "configurator/options.h"

#include <algorithm>
#include <charconv>

#include "core/code_page.h"

namespace vorn {

namespace {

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
      if (!ReadCodePage(value, options.codePage)) {
        error = "--codepage takes one of " + CodePageList();
        return OptionsResult::Refused;
      }
    } else {
      error = "unknown option " + arg + " (vornedit --help lists the options)";
      return OptionsResult::Refused;
    }
  }
  return OptionsResult::Run;
}

std::string EditorHelpText() {
  return "Usage: vornedit [OPTION]... [FILE[.COM]]\n"
         "Edit the character translation table of a Vorn filter or resident driver.\n"
         "\n"
         "Options:\n"
         "  --codepage N  show codes 128 to 255 as the glyphs of DOS code page N:\n"
         "                " +
         CodePageList() +
         "\n"
         "                (default 437); typed characters and file names go\n"
         "                through the same code page\n"
         "  --no-mouse    leave mouse reporting off (also VORNEDIT_MOUSE=0)\n"
         "  --help        show this help and exit\n"
         "  --version     show the version and exit\n"
         "  --            end of the options: a FILE may then begin with -\n"
         "\n"
         "Keys: arrows, PgUp, PgDn, Home and End move through the table; type a\n"
         "character, hexadecimal or decimal digits in the three To rows.\n"
         "F1 clear to zero, F2 clear to identity, F3 quit, F5 load COM file,\n"
         "F6 save COM file, F7 load table file, F8 save table file,\n"
         "F9 invertibility report, F10 invert. Ctrl-C cancels a prompt.\n"
         "\n"
         "Full documentation: man vornedit\n";
}

std::string EditorVersionText() { return "vornedit 1.1\n"; }

}  // namespace vorn
