// SPDX-License-Identifier: MIT
// vornedit's command line: options, file names, and the real binary's
// --help, --version and refusals, which never need a terminal.
#include "configurator/options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/version.h"

namespace vorn {
namespace {

// Options are read from left to right and the first deciding one wins: --version before --bogus
// gives Version, while --bogus before --help is refused.
TEST(EditorOptions, ParsesOptionsAndFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Stands for the value of VORNEDIT_MOUSE. It is passed as an argument, so the rows need not
    // touch the test's own environment.
    const char* mouseSetting;
    OptionsResult result;
    std::vector<std::string> files;
    bool mouse;
    int codePage;
    // Differs from codePage just for a pair: "850:437" gives fromCodePage 850 and codePage 437, so
    // the first number is the page converted from.
    int fromCodePage = 0;  // 0: the same as codePage
  };
  const Case kCases[] = {
      {"no arguments", {}, "", OptionsResult::Run, {}, true, 437},
      {"a file", {"GERMAN"}, "", OptionsResult::Run, {"GERMAN"}, true, 437},
      {"all files are kept, the first is loaded",
       {"A", "B"},
       "",
       OptionsResult::Run,
       {"A", "B"},
       true,
       437},
      {"code page as two words",
       {"--codepage", "866", "X.COM"},
       "",
       OptionsResult::Run,
       {"X.COM"},
       true,
       866},
      {"code page with =", {"--codepage=850"}, "", OptionsResult::Run, {}, true, 850},
      {"no mouse", {"--no-mouse", "X"}, "", OptionsResult::Run, {"X"}, false, 437},
      {"VORNEDIT_MOUSE=0", {}, "0", OptionsResult::Run, {}, false, 437},
      {"VORNEDIT_MOUSE=1", {}, "1", OptionsResult::Run, {}, true, 437},
      {"a single dash is a file", {"-i"}, "", OptionsResult::Run, {"-i"}, true, 437},
      {"after -- everything is a file",
       {"--", "--help", "--x"},
       "",
       OptionsResult::Run,
       {"--help", "--x"},
       true,
       437},
      {"help", {"X", "--help"}, "", OptionsResult::Help, {"X"}, true, 437},
      {"version", {"--version", "--bogus"}, "", OptionsResult::Version, {}, true, 437},
      {"unknown option", {"--bogus", "--help"}, "", OptionsResult::Refused, {}, true, 437},
      {"code page not a DOS one",
       {"--codepage", "1252"},
       "",
       OptionsResult::Refused,
       {},
       true,
       437},
      {"code page not a number", {"--codepage=8x6"}, "", OptionsResult::Refused, {}, true, 437},
      {"code page with more after its number",
       {"--codepage=850x"},
       "",
       OptionsResult::Refused,
       {},
       true,
       437},
      {"code page with more after it, apart",
       {"--codepage", "850x", "X.COM"},
       "",
       OptionsResult::Refused,
       {},
       true,
       437},
      {"code page with leading zeros",
       {"--codepage=00000850"},
       "",
       OptionsResult::Run,
       {},
       true,
       850},
      {"code page with a sign", {"--codepage=+850"}, "", OptionsResult::Refused, {}, true, 437},
      {"code page with a blank", {"--codepage= 850"}, "", OptionsResult::Refused, {}, true, 437},
      {"code page missing", {"--codepage"}, "", OptionsResult::Refused, {}, true, 437},
      {"two code pages", {"--codepage", "850:437"}, "", OptionsResult::Run, {}, true, 437, 850},
      {"two code pages with =", {"--codepage=866:850"}, "", OptionsResult::Run, {}, true, 850, 866},
      {"the same page twice", {"--codepage=850:850"}, "", OptionsResult::Run, {}, true, 850},
      {"a second page missing", {"--codepage=850:"}, "", OptionsResult::Refused, {}, true, 437},
      {"a first page missing", {"--codepage=:437"}, "", OptionsResult::Refused, {}, true, 437},
      {"three pages", {"--codepage=850:437:866"}, "", OptionsResult::Refused, {}, true, 437},
      {"a second page not a DOS one",
       {"--codepage", "850:1252"},
       "",
       OptionsResult::Refused,
       {},
       true,
       437},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditorOptions options;
    std::string error;
    EXPECT_EQ(ParseEditorOptions(c.args, c.mouseSetting, options, error), c.result);
    // An error text must come with a refusal and with no other result, so a caller can rely on it
    // being there to print.
    EXPECT_EQ(error.empty(), c.result != OptionsResult::Refused) << error;
    // Help and Version end the program before the settings matter, so the remaining fields of
    // those rows are not compared.
    if (c.result == OptionsResult::Help || c.result == OptionsResult::Version) continue;
    // What a refused parse leaves in files is left open, but mouse and code pages are checked
    // below for refusals too: a bad page must leave 437 in place.
    if (c.result == OptionsResult::Run) {
      EXPECT_EQ(options.files, c.files);
    }
    EXPECT_EQ(options.mouse, c.mouse);
    EXPECT_EQ(options.codePage, c.codePage);
    // A single page sets both fields, so a row with 0 expects fromCodePage to equal codePage, as
    // --codepage=850 gives 850 and 850.
    EXPECT_EQ(options.fromCodePage, c.fromCodePage != 0 ? c.fromCodePage : c.codePage);
  }
}

struct ProgramRun {
  // Stays -1 when the program could not be started or did not exit normally, which matches none of
  // the codes the tests expect.
  int code = -1;
  std::string out;
  std::string err;
};

// The binary with standard input from /dev/null: it must not need a terminal.
ProgramRun RunVornedit(const std::string& args) {
  static int runs = 0;
  // The process id keeps test programs running at the same time apart, and the counter keeps the
  // runs within one process apart.
  const std::string errFile = testing::TempDir() + "vornedit_options_err_" +
                              std::to_string(getpid()) + "_" + std::to_string(++runs);
  // The shell splits args into words, so "GERMAN.COM --help" arrives as two arguments; anything
  // special to the shell would need quoting by the caller. Standard error goes to a file because
  // popen hands back one stream only.
  const std::string command =
      std::string(VORN_BINARY_DIR) + "/configurator/vornedit " + args + " </dev/null 2>" + errFile;
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  // Standard output is read to its end before pclose; a program with more output than the pipe
  // holds would otherwise block on writing.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    run.out.append(buffer.data(), n);
  // This waits for the program to end, so the error file is complete when it is read below.
  const int status = pclose(pipe);
  // The exit code is meaningful only after a normal exit; a program killed by a signal counts as
  // -1.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* err = std::fopen(errFile.c_str(), "r")) {
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), err)) > 0;)
      run.err.append(buffer.data(), n);
    std::fclose(err);
  }
  std::remove(errFile.c_str());
  return run;
}

TEST(VorneditCommandLine, HelpAndVersionPrintWithoutATerminal) {
  const ProgramRun version = RunVornedit("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "vornedit " VORN_VERSION "\n");
  EXPECT_EQ(version.err, "");

  // The file name comes first to show that --help still takes effect after it and that no file is
  // opened: GERMAN.COM need not exist.
  const ProgramRun help = RunVornedit("GERMAN.COM --help");
  EXPECT_EQ(help.code, 0);
  // Searching backwards from position 0 can match only at the very start, so the usage line must
  // come first.
  EXPECT_EQ(help.out.rfind("Usage: vornedit [OPTION]... [FILE[.COM]]\n", 0), 0u) << help.out;
  for (const char* part : {"--codepage N", "--codepage N:M", "F4 more", "--no-mouse",
                           "VORNEDIT_MOUSE=0", "--version", "F3 quit", "man vornedit"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  // The pages must stand on one line in this order with single blanks; a page added to or dropped
  // from the middle of the help's list fails here.
  EXPECT_NE(help.out.find("437 737 775 850 852 855 857 860 861 862 863 865 866 869"),
            std::string::npos);
  // Every line fits a terminal of 80 columns.
  std::size_t start = 0;
  // The difference end - start leaves out the line break, so 79 characters pass and 80 fail.
  for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << help.out.substr(start, end - start);
  EXPECT_EQ(help.err, "");
}

TEST(VorneditCommandLine, UnknownOptionIsRefusedOnOneLine) {
  const ProgramRun bogus = RunVornedit("--bogus GERMAN.COM");
  EXPECT_EQ(bogus.code, 1);
  EXPECT_EQ(bogus.out, "");
  // The whole text is compared, so a second message, for instance about the file name after the
  // option, would fail.
  EXPECT_EQ(bogus.err, "vornedit: unknown option --bogus (vornedit --help lists the options)\n");

  const ProgramRun page = RunVornedit("--codepage 1252");
  EXPECT_EQ(page.code, 1);
  // The first line break must be the last byte, so any text after it fails.
  EXPECT_EQ(page.err.find('\n'), page.err.size() - 1) << page.err;

  // After "--" a name beginning with "-" is a file: it goes on to the terminal,
  // which standard input from /dev/null is not.
  const ProgramRun file = RunVornedit("-- --bogus");
  EXPECT_EQ(file.code, 1);
  // A refused option and a missing terminal both end with code 1, so only the message shows that
  // the name got past the option parser.
  EXPECT_EQ(file.err.find("unknown option"), std::string::npos) << file.err;
}

}  // namespace
}  // namespace vorn
