// SPDX-License-Identifier: MIT
// The forms the go-to and find fields take, in one page and across two.
#include "configurator/entry_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/code_page.h"

namespace vorn {
namespace {

TEST(EntryForm, TheFormsOfOnePage) {
  struct Case {
    const char* text;
    std::optional<int> entry;
  };
  const std::vector<Case> cases = {
      {"5", 5},       {"05", 5},      {"255", 255},  {"000", 0},     {"256", {}},    {"999", {}},
      {"1234", {}},   {"x41", 0x41},  {"X41", 0x41}, {"0x41", 0x41}, {"0X41", 0x41}, {"xf", 0x0F},
      {"0xfF", 0xFF}, {"x100", {}},   {"0x", {}},    {"x", 'x'},     {"X", 'X'},     {"A", 'A'},
      {"?", '?'},     {"\x81", 0x81}, {"x4G", {}},   {" 5", {}},     {"5 ", {}},     {"1a", {}},
      {"ab", {}},     {"-1", {}},     {"", {}},      {"00x1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::uint8_t> got = ParseEntryForm(c.text, CodePage437(), CodePage437());
    EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, c.entry);
  }
}

// A character typed in one page names its code in the other; a number is a
// number in both.
TEST(EntryForm, ACharacterOfOnePageInAnother) {
  const std::optional<CodePage> cp850 = LoadCodePage(850);
  ASSERT_TRUE(cp850);
  struct Case {
    const char* name;
    char typed;  // a code of page 437
    std::optional<int> entry;
  };
  const std::vector<Case> cases = {
      {"ASCII stays", 'A', 'A'},
      {"e acute is 0x82 in both", '\x82', 0x82},
      {"the cent sign is 0xBD in 850", '\x9B', 0xBD},
      {"a box corner 850 lacks", '\xD5', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::uint8_t> got =
        ParseEntryForm(std::string(1, c.typed), CodePage437(), *cp850);
    EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, c.entry);
  }
  EXPECT_EQ(ParseEntryForm("x9B", CodePage437(), *cp850), std::optional<std::uint8_t>(0x9B));
}

}  // namespace
}  // namespace vorn
