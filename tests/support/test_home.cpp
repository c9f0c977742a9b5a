// SPDX-License-Identifier: MIT
// Every test program runs with a home of its own: a temporary directory made
// before the first test and removed after the last, so that nothing a test
// or a program it starts keeps "at home" (the save of unsaved work that
// cannot go beside its file, DOSBox's configuration) lands in the user's
// home. A test that needs another home sets HOME itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace vorn::testing {
namespace {

class HomeOfItsOwn : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* home = std::getenv("HOME")) before_ = home;
    home_.emplace();
    setenv("HOME", home_->path().c_str(), 1);
  }

  void TearDown() override {
    if (before_) {
      setenv("HOME", before_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    home_.reset();
  }

 private:
  std::optional<std::string> before_;
  std::optional<TempDir> home_;
};

[[maybe_unused]] ::testing::Environment* const kHome =
    ::testing::AddGlobalTestEnvironment(new HomeOfItsOwn);

}  // namespace
}  // namespace vorn::testing
