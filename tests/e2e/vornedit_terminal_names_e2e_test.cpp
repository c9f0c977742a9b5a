// SPDX-License-Identifier: MIT
// vornedit in tmux where the host differs from a DOS machine: keys that tmux
// sends but the terminal description (TERM=xterm-256color) does not list,
// and a file whose name has letters that code page 437 lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace vorn::e2e {
namespace {

const std::string kVornedit = std::string(VORN_BINARY_DIR) + "/configurator/vornedit";

class VorneditOnTheHost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed (Debian package tmux): end-to-end tests skipped";
    ASSERT_TRUE(std::filesystem::exists(kVornedit)) << kVornedit << " has not been built";
  }

  // vornedit on the image under name, in the pane, with TERM as given.
  void Start(const std::string& name, const std::string& term) {
    testing::ImageSpec spec;
    spec.description = "Host names and keys           ";
    testing::WriteFile(dir_ / name, testing::BuildImage(spec));
    TmuxSession::Options options;
    options.workingDirectory = dir_.path();
    // The exit status as the pane's shell records it: tmux does not always
    // collect it itself.
    ASSERT_TRUE(
        tmux_.StartWithModeCheck("TERM=" + term + " '" + kVornedit + "' '" + name + "'", options));
    ASSERT_TRUE(tmux_.WaitForRow(22, "F9  check invert")) << tmux_.ScreenText();
  }

  bool WaitForCursor(int col, int row) {
    return tmux_.WaitUntil([&](const std::vector<std::string>&) {
      return tmux_.Cursor() == std::pair<int, int>{col, row};
    });
  }

  void Quit() {
    tmux_.SendKeys({"F3"});
    EXPECT_EQ(tmux_.WaitForExit(), 0) << tmux_.LastPaneState() << "\n" << tmux_.ScreenText();
    std::string detail;
    EXPECT_TRUE(tmux_.ModesRestored(&detail)) << detail;
  }

  testing::TempDir dir_;  // outlives the session, whose pane works in it
  TmuxSession tmux_;
};

// tmux sends Home and End as Esc [ 1 ~ and Esc [ 4 ~ whatever TERM says;
// xterm-256color lists Esc O H and Esc O F. The Linux console's F1 (clear
// to 0) comes as the bytes a terminal would send.
TEST_F(VorneditOnTheHost, HomeEndAndF1FromTmuxUnderXterm256color) {
  Start("KEYS.COM", "xterm-256color");
  tmux_.SendKeys({"End"});
  ASSERT_TRUE(tmux_.WaitForRow(3, "238 239")) << tmux_.ScreenText();
  EXPECT_TRUE(WaitForCursor(78, 7)) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.SendBytes("\033[1~"));
  ASSERT_TRUE(tmux_.WaitForRow(3, "  0   1   2")) << tmux_.ScreenText();
  EXPECT_TRUE(WaitForCursor(10, 7)) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.SendBytes("\033[[A"));
  ASSERT_TRUE(tmux_.WaitForRow(8, "To:   x00 x00 x00")) << tmux_.ScreenText();
  Quit();
}

// Ł and ź are not in code page 437: the name opens as given, shows with the
// small square for them, and what shows opens it again.
TEST_F(VorneditOnTheHost, ANameWithLettersTheCodePageLacks) {
  Start("Łódź.com", "tmux-256color");
  tmux_.SendKeys({"F5"});
  ASSERT_TRUE(tmux_.WaitForRow(15, "Name of COM file:")) << tmux_.ScreenText();
  ASSERT_TRUE(tmux_.WaitForText("■ód■.com")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitUntil([](const std::vector<std::string>& rows) {
    return rows[14].find("Name of COM file:") == std::string::npos;
  })) << tmux_.ScreenText();
  EXPECT_EQ(tmux_.ScreenText().find("not found"), std::string::npos) << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitForRow(1, "Host names and keys")) << tmux_.ScreenText();
  Quit();
}

}  // namespace
}  // namespace vorn::e2e
