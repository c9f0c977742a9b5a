// SPDX-License-Identifier: MIT
// The display tables vornedit builds at start from the C library's code
// pages: what the grid shows for a code, and the code a typed character
// enters, in each DOS code page it offers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "configurator/state.h"
#include "console/cp437.h"
#include "core/code_page.h"

namespace vorn {
namespace {

GlyphTable TableOf(int number) {
  const std::optional<CodePage> page = LoadCodePage(number);
  EXPECT_TRUE(page.has_value()) << number;
  return MakeGlyphTable(page ? page->characters : std::array<char32_t, 256>{});
}

TEST(DisplayCodePage, GlyphsAndTypedCharacters) {
  struct Case {
    int page;
    std::uint8_t code;
    char32_t shown;
    bool typed;  // typing the glyph enters the code
  };
  constexpr Case kCases[] = {
      {866, 0x86, U'Ж', true},
      {866, 0x80, U'А', true},
      {866, 0xEF, U'я', true},
      {866, 0xB3, U'│', true},
      {866, 0xF0, U'Ё', true},
      {850, 0x9B, U'ø', true},
      {850, 0xD6, U'Í', true},
      {850, 0xF4, U'¶', true},
      {737, 0x80, U'Α', true},
      {862, 0x80, U'א', true},
      {869, 0x86, U'Ά', true},
      {437, 0x80, U'Ç', true},
      {437, 0xE1, U'ß', true},
      {866, 0x01, U'☺', true},
      {850, 0x7F, U'⌂', true},
      // A code the page leaves undefined shows its code page 437 glyph, which
      // does not enter it.
      {857, 0xD5, U'╒', false},
      {869, 0x80, U'Ç', false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.page) + " code " + std::to_string(c.code));
    const GlyphTable table = TableOf(c.page);
    EXPECT_EQ(GlyphOf(table, c.code), c.shown);
    const std::optional<std::uint8_t> typed = CodeOfGlyph(table, c.shown);
    if (c.typed) {
      EXPECT_EQ(typed, std::optional<std::uint8_t>(c.code));
    } else {
      EXPECT_NE(typed, std::optional<std::uint8_t>(c.code));
    }
  }
  // Characters a page lacks enter nothing.
  EXPECT_FALSE(CodeOfGlyph(TableOf(866), U'ä').has_value());
  EXPECT_FALSE(CodeOfGlyph(TableOf(850), U'Ж').has_value());
  EXPECT_FALSE(CodeOfGlyph(TableOf(437), U'€').has_value());
}

// Every page offered: ASCII and the PC's glyphs below 128, a glyph for every
// code above, and every glyph of the page's own typed back to its code.
TEST(DisplayCodePage, EveryPageOffered) {
  for (int number : kDosCodePages) {
    SCOPED_TRACE(number);
    const std::optional<CodePage> page = LoadCodePage(number);
    ASSERT_TRUE(page.has_value());
    const GlyphTable table = MakeGlyphTable(page->characters);
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      const char32_t own = page->characters[c];
      if (code < 0x80 || own == 0) {
        EXPECT_EQ(GlyphOf(table, c), Cp437ToUnicode(c)) << code;
      } else {
        EXPECT_EQ(GlyphOf(table, c), own) << code;
        EXPECT_EQ(CodeOfGlyph(table, own), std::optional<std::uint8_t>(c)) << code;
      }
    }
  }
}

// The default state's page gives code page 437's own screen table.
TEST(DisplayCodePage, TheDefaultIsTheScreenTable) {
  const ConfiguratorState state;
  const GlyphTable table = MakeGlyphTable(state.codePage.characters);
  EXPECT_EQ(table.glyphs, Cp437Glyphs().glyphs);
  EXPECT_EQ(table.reverse, Cp437Glyphs().reverse);
}

}  // namespace
}  // namespace vorn
