// SPDX-License-Identifier: MIT
// The harness cleans up after itself: once a session is gone, so are its
// tmux server, the server's socket and the session's temporary folder,
// however the session ended.
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace vorn::e2e {
namespace {

namespace fs = std::filesystem;

TEST(TmuxSessionTest, LeavesNoServerSocketOrFolderBehind) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
  struct Case {
    const char* what;
    const char* command;                       // nullptr: never started
    std::function<void(TmuxSession&)> before;  // what the test did before it ended
  };
  const Case kCases[] = {
      {"a program still running", "echo ready; sleep 60", [](TmuxSession&) {}},
      {"a program that has ended", "(exit 3)", [](TmuxSession&) {}},
      {"a server the test killed itself", "(exit 3)",
       [](TmuxSession& tmux) { tmux.Tmux({"kill-server"}); }},
      {"never started", nullptr, [](TmuxSession&) {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string name, socket, folder;
    {
      TmuxSession tmux;
      name = tmux.SocketName();
      socket = tmux.SocketPath();
      folder = tmux.TempDirectory();
      ASSERT_TRUE(fs::is_directory(folder));
      if (c.command != nullptr) {
        // A program that ends: its status recorded by the pane's shell, as
        // tmux does not always collect it.
        const bool ends = std::string(c.command) == "(exit 3)";
        ASSERT_TRUE(ends ? tmux.StartWithModeCheck(c.command) : tmux.Start(c.command));
        if (ends) {
          ASSERT_EQ(tmux.WaitForExit(), 3) << tmux.LastPaneState();
        } else {
          ASSERT_TRUE(tmux.WaitForText("ready")) << tmux.ScreenText();
        }
        EXPECT_TRUE(fs::is_socket(socket)) << socket << ": where the server listens";
      }
      c.before(tmux);
    }
    std::error_code ignored;
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket, ignored))) << socket;
    EXPECT_FALSE(fs::exists(folder, ignored)) << folder;
    EXPECT_NE(RunCommand({"tmux", "-L", name, "-f", "/dev/null", "has-session"}).status, 0)
        << "the server is gone";
    fs::remove(socket, ignored);  // has-session leaves none, but in case
  }
}

}  // namespace
}  // namespace vorn::e2e
