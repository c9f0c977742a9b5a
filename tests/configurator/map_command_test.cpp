// SPDX-License-Identifier: MIT
// M of the menu: the table it makes for every pair of the code pages
// --codepage takes, held against the C library's converter byte by byte,
// with the count of codes without a match that its message gives; a few
// answers read from the code page charts; the refusals of its questions.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "configurator/command_menu.h"
#include "configurator/history.h"
#include "console/keys.h"
#include "core/code_page.h"
#include "dialog_transcript.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::K;
using testing::Key;
using testing::SnapshotConsole;
using testing::T;
using testing::X;

ConfiguratorState Loaded() {
  ConfiguratorState state;
  state.document.contents.table = IdentityTable();
  state.document.fileLoaded = true;
  StartHistory(state.history, false);
  return state;
}

// The answers to both questions: each field cleared first, since it offers a page.
std::vector<Key> Pages(const std::string& from, const std::string& to) {
  std::vector<Key> keys = std::vector<Key>{X(keys::kCtrlEnd)} + T(from);
  if (from.size() < 3) keys.push_back(K(keys::kEnter));
  keys = keys + std::vector<Key>{X(keys::kCtrlEnd)} + T(to);
  if (to.size() < 3) keys.push_back(K(keys::kEnter));
  return keys;
}

std::string LastMessage(const SnapshotConsole& console) {
  const std::vector<std::string> shown = testing::Transcript(console.shots);
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (it->rfind("message: ", 0) == 0) return it->substr(9);
  }
  return {};
}

// Code c of page from in page to, as the C library converts it; nothing
// where it cannot.
std::optional<std::uint8_t> Converted(int from, int to, std::uint8_t code) {
  const std::string fromName = "CP" + std::to_string(from);
  const std::string toName = "CP" + std::to_string(to);
  iconv_t converter = iconv_open(toName.c_str(), fromName.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in = static_cast<char>(code);
  char out[4] = {};
  char* inPtr = &in;
  char* outPtr = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || sizeof out - outLeft != 1) return std::nullopt;
  return static_cast<std::uint8_t>(out[0]);
}

TEST(MapCommand, EveryPairOfPagesAsTheCLibraryConverts) {
  for (int from : kDosCodePages) {
    for (int to : kDosCodePages) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      ConfiguratorState state = Loaded();
      SnapshotConsole console;
      testing::Script(console,
                      Pages(std::to_string(from), std::to_string(to)) + std::vector<Key>{K(' ')});
      ASSERT_EQ(MapCommand(state, console), DialogEnd::Entered);
      int unmatched = 0;
      for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        const std::optional<std::uint8_t> expected = Converted(from, to, code);
        if (!expected) ++unmatched;
        ASSERT_EQ(state.document.contents.table[code], expected ? *expected : code) << "code " << c;
      }
      const std::string count =
          unmatched == 1 ? "1 code has no match in " + std::to_string(to) + " and stays as it is"
                         : std::to_string(unmatched) + " codes have no match in " +
                               std::to_string(to) + " and stay as they are";
      EXPECT_EQ(LastMessage(console), count);
      EXPECT_TRUE(state.document.tableChanged);
      EXPECT_EQ(state.history.steps.size(), 1u);
      EXPECT_EQ(console.KeystrokesLeft(), 0u);
    }
  }
}

// Read from the charts of the two pages.
TEST(MapCommand, KnownAnswers) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    std::uint8_t code;
    std::uint8_t value;
  };
  const std::vector<Case> cases = {
      {"850's cent sign is 437's", "850", "437", 0xBD, 0x9B},
      {"850's o with stroke is not in 437", "850", "437", 0x9B, 0x9B},
      {"e acute stays", "850", "437", 0x82, 0x82},
      {"437's cent sign is 850's", "437", "850", 0x9B, 0xBD},
      {"a Cyrillic letter is not in 437", "866", "437", 0x80, 0x80},
      {"437's beta-like sharp s is 850's", "437", "850", 0xE1, 0xE1},
      {"ASCII stays", "437", "866", 'A', 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = Loaded();
    SnapshotConsole console;
    testing::Script(console, Pages(c.from, c.to) + std::vector<Key>{K(' ')});
    ASSERT_EQ(MapCommand(state, console), DialogEnd::Entered);
    EXPECT_EQ(state.document.contents.table[c.code], c.value);
  }
  ConfiguratorState state = Loaded();
  SnapshotConsole console;
  testing::Script(console, Pages("850", "437") + std::vector<Key>{K(' ')});
  MapCommand(state, console);
  EXPECT_EQ(LastMessage(console), "45 codes have no match in 437 and stay as they are");
}

// The questions offer the From row's page and the display's; an answer that
// names no page is refused with the list, and the table stays.
TEST(MapCommand, QuestionsAndRefusals) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    DialogEnd end;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the pages offered are taken",
       {K(keys::kEnter), K(keys::kEnter), K(' ')},
       DialogEnd::Entered,
       "0 codes have no match in 437 and stay as they are"},
      {"no such page", Pages("999", "437") + std::vector<Key>{K(' ')}, DialogEnd::Cancelled,
       "No code page 999: 437 737 775 850 852 855 857 860 861 862 863 865 866 869"},
      {"not a number", Pages("8a", "437") + std::vector<Key>{K(' ')}, DialogEnd::Cancelled,
       "No code page 8a: 437 737 775 850 852 855 857 860 861 862 863 865 866 869"},
      {"a fourth digit, typed in insert mode",
       {X(keys::kHome), X(keys::kIns), K('0'), K(keys::kEnter), K(' ')},
       DialogEnd::Cancelled,
       "No code page 0437: 437 737 775 850 852 855 857 860 861 862 863 865 866 869"},
      {"Esc at the first", {K(keys::kEsc)}, DialogEnd::Cancelled, ""},
      {"Esc at the second", {K(keys::kEnter), K(keys::kEsc)}, DialogEnd::Cancelled, ""},
      {"the break", {K(keys::kEnter)}, DialogEnd::Broken, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguratorState state = Loaded();
    SnapshotConsole console;
    testing::Script(console, c.keys);
    if (c.end == DialogEnd::Broken) console.PressBreak();
    EXPECT_EQ(MapCommand(state, console), c.end);
    EXPECT_EQ(LastMessage(console), c.message);
    EXPECT_EQ(state.document.tableChanged, c.end == DialogEnd::Entered);
    EXPECT_EQ(state.history.steps.size(), c.end == DialogEnd::Entered ? 1u : 0u);
  }
}

}  // namespace
}  // namespace vorn
