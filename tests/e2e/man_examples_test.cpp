// SPDX-License-Identifier: MIT
// Every command in the EXAMPLES of every manual page runs as written, in
// order, on a copy of the installed examples: the project is installed into
// a temporary prefix (its programs first on PATH, the examples' folder named
// as the page names it), each page starts in a fresh copy of the examples
// with a HOME of its own, and each command must end with status 0 (a pipe's
// every command), or with the one its page names. vornedit
// runs in a real terminal (tmux) and is driven to its main screen and quit
// there; dosbox runs headless, as the DOS tests run it.
//
// What the test reads in a page's EXAMPLES section:
// - a bold line (.B) inside an indented block (.RS ... .RE) is a command;
// - a block after the comment `.\" file: NAME` is the file NAME, written into
//   the current folder just before the first command that names it;
// - the comment `.\" then: NAME holds TEXT` says that file NAME holds TEXT
//   once the commands before it have run;
// - the comment `.\" status: N` says that the next command ends with status
//   N, as one that reports a difference does.
// The escapes the pages use in them are turned into text; any other fails
// the test, so that a page never says what no test has read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/dos/dosbox.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tests/transfer/vornship_test_support.h"

namespace vorn {
namespace {

// Where the installed examples are, as the pages name them.
constexpr std::string_view kInstalledDocs = "/usr/share/doc/vorn";

struct Step {
  enum class Kind { Command, File, Then };
  Kind kind = Kind::Command;
  int line = 0;          // in the page, from 1
  std::string text;      // the command, the file's content, the text a file holds
  std::string fileName;  // File and Then
  int status = 0;        // Command: the exit status it ends with
};

struct Escape {
  std::string_view roff;
  std::string_view text;
};

constexpr Escape kEscapes[] = {
    {"\\-", "-"},   {"\\(aq", "'"}, {"\\(ti", "~"}, {"\\(dq", "\""}, {"\\(rs", "\\"},
    {"\\e", "\\"},  {"\\ ", " "},   {"\\&", ""},    {"\\(ss", "ß"},  {"\\(:a", "ä"},
    {"\\(:A", "Ä"}, {"\\(:o", "ö"}, {"\\(:O", "Ö"}, {"\\(:u", "ü"},  {"\\(:U", "Ü"},
    {"\\(ha", "^"}, {"\\(ga", "`"}, {"\\(em", "—"},
};

// The text of a line of roff; nothing, with the escape in error, where it
// holds one this test does not know.
std::optional<std::string> RoffText(std::string_view line, std::string& error) {
  std::string text;
  while (!line.empty()) {
    if (line.front() != '\\') {
      text.push_back(line.front());
      line.remove_prefix(1);
      continue;
    }
    const Escape* known = nullptr;
    for (const Escape& e : kEscapes) {
      if (line.starts_with(e.roff)) known = &e;
    }
    if (known == nullptr) {
      error = "an escape this test does not know: " + std::string(line.substr(0, 4));
      return std::nullopt;
    }
    text += known->text;
    line.remove_prefix(known->roff.size());
  }
  return text;
}

// The argument of a request, without the quotes that hold it together.
std::string_view Argument(std::string_view line, std::string_view request) {
  std::string_view rest = line.substr(request.size());
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
    rest = rest.substr(1, rest.size() - 2);
  return rest;
}

struct Parsed {
  std::vector<Step> steps;
  std::string error;  // with its line; empty when the section reads as it should
};

Parsed ParseExamples(const std::string& page) {
  Parsed parsed;
  std::istringstream in(page);
  std::string raw;
  int number = 0;
  bool inSection = false;
  int depth = 0;                    // of .RS blocks
  std::optional<std::string> file;  // the file the next block is
  std::size_t filling = 0;          // the step whose content the block is, from 1; 0: none
  int status = 0;                   // the next command's exit status
  const auto fail = [&](const std::string& why) {
    parsed.error = "line " + std::to_string(number) + ": " + why;
  };
  while (parsed.error.empty() && std::getline(in, raw)) {
    ++number;
    const std::string_view line = raw;
    if (line.starts_with(".SH")) {
      inSection = Argument(line, ".SH") == "EXAMPLES" || Argument(line, ".SH") == "EXAMPLE";
      continue;
    }
    if (!inSection) continue;
    if (line.starts_with(".\\\" file: ")) {
      file = std::string(line.substr(10));
      continue;
    }
    if (line.starts_with(".\\\" status: ")) {
      status = std::atoi(std::string(line.substr(12)).c_str());
      continue;
    }
    if (line.starts_with(".\\\" then: ")) {
      const std::string_view claim = line.substr(10);
      const std::size_t holds = claim.find(" holds ");
      if (holds == std::string_view::npos) {
        fail("a then: comment that says no NAME holds TEXT");
        continue;
      }
      parsed.steps.push_back({Step::Kind::Then, number, std::string(claim.substr(holds + 7)),
                              std::string(claim.substr(0, holds))});
      continue;
    }
    if (line.starts_with(".RS")) {
      ++depth;
      if (file) {
        parsed.steps.push_back({Step::Kind::File, number, "", *file});
        filling = parsed.steps.size();
        file.reset();
      }
      continue;
    }
    if (line.starts_with(".RE")) {
      depth = std::max(0, depth - 1);
      if (depth == 0) filling = 0;
      continue;
    }
    if (depth == 0) continue;  // the prose around the examples
    if (filling != 0) {
      if (line.starts_with('.')) continue;  // .nf, .fi
      std::string error;
      const std::optional<std::string> text = RoffText(line, error);
      if (!text) fail(error);
      parsed.steps[filling - 1].text += text.value_or("") + "\n";
      continue;
    }
    if (line.starts_with(".B ")) {
      std::string error;
      const std::optional<std::string> text = RoffText(Argument(line, ".B"), error);
      if (!text) fail(error);
      parsed.steps.push_back({Step::Kind::Command, number, text.value_or(""), "", status});
      status = 0;
    }
  }
  if (parsed.error.empty() && file) parsed.error = "a file: comment with no block after it";
  return parsed;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string FirstWord(const std::string& command) { return command.substr(0, command.find(' ')); }

std::string Replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One page's examples, run in order. The folder a command ends in (after a
// cd) is where the next one starts.
class PageRun {
 public:
  explicit PageRun(const std::string& prefix) : prefix_(prefix) {
    std::filesystem::copy(prefix_ + std::string(kInstalledDocs) + "/examples", work_.path());
    folder_ = work_.path();
    environment_ = {"HOME=" + home_.path(), "PATH=" + prefix_ + "/usr/bin:" + SystemPath()};
  }

  void Run(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE("line " + std::to_string(step.line) + ": " + step.text);
      if (step.kind == Step::Kind::File) continue;
      if (step.kind == Step::Kind::Then) {
        const std::string held = testing::ReadFile(folder_ + "/" + step.fileName);
        EXPECT_NE(held.find(step.text), std::string::npos) << step.fileName << " holds " << held;
        continue;
      }
      for (const Step& file : steps) {
        if (file.kind == Step::Kind::File && step.text.find(file.fileName) != std::string::npos &&
            !std::filesystem::exists(folder_ + "/" + file.fileName))
          testing::WriteFile(folder_ + "/" + file.fileName, file.text);
      }
      const std::string command =
          Replaced(step.text, kInstalledDocs, prefix_ + "/usr/share/doc/vorn");
      if (FirstWord(command) == "vornedit") {
        ASSERT_EQ(step.status, 0) << "vornedit is quit at its main screen, which ends it with 0";
        RunOnTerminal(command);
      } else {
        RunInShell(command, step.status);
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  static std::string SystemPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
  }

  // A command that needs no terminal, in bash, where a pipe fails when any of
  // its commands does; dosbox as the DOS tests run it.
  void RunInShell(const std::string& command, int status) {
    std::vector<std::string> environment = environment_;
    std::string run = command;
    if (FirstWord(command) == "dosbox") {
      ASSERT_EQ(dos::MissingTools(), "");
      for (const std::string& e : dos::DosBoxEnvironment(home_.path()))
        if (!e.starts_with("HOME=")) environment.push_back(e);
      run = "timeout " + std::string(dos::kDosBoxTimeLimitSeconds) + " " + command;
    }
    std::string script;
    for (const std::string& e : environment) script += "export " + Quoted(e) + "; ";
    const std::string where = state_.path() + "/folder";
    script += run + "\nstatus=$?; pwd > " + Quoted(where) + "; exit $status";
    const testing::RunResult result =
        testing::RunProgram("/bin/bash", {"-o", "pipefail", "-c", script}, folder_);
    ASSERT_EQ(result.exitCode, status) << result.output << result.errors;
    std::string folder = testing::ReadFile(where);
    while (!folder.empty() && folder.back() == '\n') folder.pop_back();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    folder_ = folder;
  }

  // vornedit in a terminal: past each pause and name question (answered with
  // the first name listed) to the main screen, where F3 ends it.
  void RunOnTerminal(const std::string& command) {
    ASSERT_TRUE(e2e::TmuxAvailable()) << "tmux is needed (make deps installs it)";
    e2e::TmuxSession tmux;
    e2e::TmuxSession::Options options;
    options.workingDirectory = folder_;
    // tmux gives a pane its own PATH, whatever -e says: the shell sets it.
    std::string run;
    for (const std::string& e : environment_) run += "export " + Quoted(e) + "; ";
    ASSERT_TRUE(tmux.StartWithModeCheck(run + command, options));
    std::string listed;
    for (int keys = 0;; ++keys) {
      ASSERT_LT(keys, 20) << tmux.ScreenText();
      ASSERT_TRUE(tmux.WaitUntilWaitingForKey("vornedit")) << tmux.ScreenText();
      const std::vector<std::string> rows = tmux.Rows();
      const std::string screen = tmux.ScreenText();
      if (rows.size() >= 22 && rows[0].find("Internal name:") != std::string::npos &&
          rows[21].find("F9  check invert") != std::string::npos) {
        tmux.SendKeys({"F3"});
        break;
      }
      if (screen.find("Hit space bar...") != std::string::npos) {
        if (listed.empty()) listed = FirstListedName(rows);
        tmux.SendText(" ");
      } else if (screen.find("Name of COM file:") != std::string::npos && !listed.empty()) {
        tmux.SendText(listed);
        tmux.SendKeys({"Enter"});
      } else {
        FAIL() << "a screen this test does not know how to go on from:\n" << screen;
      }
    }
    EXPECT_EQ(tmux.WaitForExit(), std::optional<int>(0)) << tmux.History();
  }

  // The first name in a list of files, in the box it is shown in.
  static std::string FirstListedName(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
      std::istringstream words(row);
      for (std::string word; words >> word;) {
        if (word.find('.') != std::string::npos && word.find("...") == std::string::npos)
          return word;
      }
    }
    return {};
  }

  std::string prefix_;
  testing::TempDir work_;   // the copy of the examples the page starts in
  testing::TempDir home_;   // its HOME
  testing::TempDir state_;  // where a command's last folder is recorded
  std::string folder_;
  std::vector<std::string> environment_;
};

// Installs the build into prefix/usr. cmake --install would leave its list
// of installed files in the build tree: the install script runs from a copy
// that writes the list into the temporary folder instead.
void Install(const testing::TempDir& prefix) {
  const std::string binary = VORN_BINARY_DIR;
  std::string script = testing::ReadFile(binary + "/cmake_install.cmake");
  const std::string manifest = "file(WRITE \"" + binary + "/${CMAKE_INSTALL_MANIFEST}\"";
  ASSERT_NE(script.find(manifest), std::string::npos) << "where the install script writes its list";
  script =
      Replaced(script, manifest, "file(WRITE \"" + prefix.path() + "/${CMAKE_INSTALL_MANIFEST}\"");
  prefix.Write("cmake_install.cmake", script);
  const testing::RunResult installed = testing::RunProgram(
      VORN_CMAKE_COMMAND,
      {"-DCMAKE_INSTALL_PREFIX=" + prefix.path() + "/usr", "-P", prefix / "cmake_install.cmake"},
      prefix.path());
  ASSERT_EQ(installed.exitCode, 0) << installed.output << installed.errors;
}

TEST(ManExamples, EveryCommandRunsAsWritten) {
  const testing::TempDir install;
  const std::string prefix = install.path();
  Install(install);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_MAN_DIR)) {
    const std::string extension = entry.path().extension().string();
    if (extension.size() == 2 && extension[1] >= '1' && extension[1] <= '9')
      pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  ASSERT_FALSE(pages.empty()) << "no manual pages in " << VORN_MAN_DIR;
  for (const std::filesystem::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const Parsed parsed = ParseExamples(testing::ReadFile(page.string()));
    ASSERT_EQ(parsed.error, "");
    PageRun(prefix).Run(parsed.steps);
  }
}

// The reading of a section: commands, files and claims where the page puts
// them, the escapes as text, and an escape it does not know as an error.
TEST(ManExamples, ReadsTheSection) {
  const std::string page =
      ".SH NAME\n"
      ".RS\n.B not \\- an example\n.RE\n"
      ".SH EXAMPLES\n"
      "Prose, and a bold word in it:\n"
      ".B bold\n"
      ".RS\n.nf\n.B mkdir \\-p \\(ti/vorn && cd \\(ti/vorn\n"
      ".B printf \\(aqGr\\e201\\(aq > \"A B\"\n.fi\n.RE\n"
      ".\\\" file: try.conf\n"
      ".RS\n.nf\n[autoexec]\nmount c \\(ti/vorn\n.fi\n.RE\n"
      ".\\\" then: PLAIN.TXT holds Gruse\n"
      ".\\\" status: 1\n"
      ".RS\n.B \"vornedit 1.1\"\n.B vornship\n.RE\n"
      ".SH SEE ALSO\n"
      ".RS\n.B vornship\n.RE\n";
  const Parsed parsed = ParseExamples(page);
  ASSERT_EQ(parsed.error, "");
  using K = Step::Kind;
  struct Expected {
    K kind;
    const char* text;
    const char* fileName;
    int status;
  };
  const Expected kSteps[] = {
      {K::Command, "mkdir -p ~/vorn && cd ~/vorn", "", 0},
      {K::Command, "printf 'Gr\\201' > \"A B\"", "", 0},
      {K::File, "[autoexec]\nmount c ~/vorn\n", "try.conf", 0},
      {K::Then, "Gruse", "PLAIN.TXT", 0},
      {K::Command, "vornedit 1.1", "", 1},
      {K::Command, "vornship", "", 0},
  };
  ASSERT_EQ(parsed.steps.size(), std::size(kSteps));
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed.steps[i].kind, kSteps[i].kind);
    EXPECT_EQ(parsed.steps[i].text, kSteps[i].text);
    EXPECT_EQ(parsed.steps[i].fileName, kSteps[i].fileName);
    EXPECT_EQ(parsed.steps[i].status, kSteps[i].status);
  }
  const Parsed unknown = ParseExamples(".SH EXAMPLES\n.RS\n.B a \\(xx b\n.RE\n");
  EXPECT_EQ(unknown.error, "line 3: an escape this test does not know: \\(xx");
}

}  // namespace
}  // namespace vorn
