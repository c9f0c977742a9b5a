// SPDX-License-Identifier: MIT
// What vornedit gives the terminal at start for each DOS code page it offers:
// what the grid shows for a code, what a frame cell shows, the code a typed
// character enters, and for a terminal without UTF-8 a stand-in for each.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "configurator/display.h"
#include "configurator/state.h"
#include "console/cp437.h"
#include "core/code_page.h"

namespace vorn {
namespace {

DisplayGlyphs DisplayOf(int number) {
  const std::optional<CodePage> page = LoadCodePage(number);
  EXPECT_TRUE(page.has_value()) << number;
  return DisplayGlyphsOf(page.value_or(CodePage{}));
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
      {437, 0xB3, U'│', true},
      {437, 0xFF, U'\u00A0', true},
      {437, 0x00, U' ', false},
      {866, 0x01, U'☺', true},
      {850, 0x7F, U'⌂', true},
      // A code the page leaves undefined shows its code page 437 glyph, which
      // does not enter it.
      {857, 0xD5, U'╒', false},
      {869, 0x80, U'Ç', false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.page) + " code " + std::to_string(c.code));
    const DisplayGlyphs display = DisplayOf(c.page);
    EXPECT_EQ(display.glyphs[c.code], c.shown);
    ASSERT_TRUE(display.codeOfTyped);
    const std::optional<std::uint8_t> typed = display.codeOfTyped(c.shown);
    if (c.typed) {
      EXPECT_EQ(typed, std::optional<std::uint8_t>(c.code));
    } else {
      EXPECT_NE(typed, std::optional<std::uint8_t>(c.code));
    }
  }
  // Characters a page lacks enter nothing.
  EXPECT_FALSE(DisplayOf(866).codeOfTyped(U'ä').has_value());
  EXPECT_FALSE(DisplayOf(850).codeOfTyped(U'Ж').has_value());
  EXPECT_FALSE(DisplayOf(437).codeOfTyped(U'€').has_value());
}

// Every page offered: the frames and the lower half as code page 437, a
// glyph for every code above, every glyph of the page's own typed back to its
// code, and on a terminal without UTF-8 a printable stand-in for each.
TEST(DisplayCodePage, EveryPageOffered) {
  for (int number : kDosCodePages) {
    SCOPED_TRACE(number);
    const std::optional<CodePage> page = LoadCodePage(number);
    ASSERT_TRUE(page.has_value());
    const DisplayGlyphs display = DisplayGlyphsOf(*page);
    EXPECT_EQ(display.frameGlyphs, CodePage437Glyphs());
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      const auto c = static_cast<std::uint8_t>(code);
      const char32_t own = page->characters[c];
      if (code < 0x80 || own == 0) {
        EXPECT_EQ(display.glyphs[c], CodePage437Glyphs()[c]);
      } else {
        EXPECT_EQ(display.glyphs[c], own);
        EXPECT_EQ(display.codeOfTyped(own), std::optional<std::uint8_t>(c));
      }
      const AsciiGlyph stand = GlyphToAscii(display.glyphs[c]);
      EXPECT_GE(stand.ascii, 0x20);
      EXPECT_LT(stand.ascii, 0x7F);
    }
  }
}

// Without UTF-8 every code page 437 glyph but the PC's graphics of the
// control codes has a stand-in of its own kind: ASCII as itself, the frames'
// lines and corners as line drawing, the marked letters without the mark.
TEST(DisplayCodePage, StandInsOfCodePage437) {
  const std::array<char32_t, 256>& glyphs = CodePage437Glyphs();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const AsciiGlyph stand = GlyphToAscii(glyphs[static_cast<std::size_t>(code)]);
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(stand.ascii, code);
      EXPECT_EQ(stand.line, LineGlyph::None);
    }
    if (code >= 0xB0 && code <= 0xDF) {
      EXPECT_NE(stand.line, LineGlyph::None);
    }
    if (code >= 0x80 && code < 0xB0 && code != 0xA8) {  // 0xA8: ¿ stands for itself
      EXPECT_NE(stand.ascii, '?');
    }
  }
  EXPECT_EQ(GlyphToAscii(glyphs[0xB3]).line, LineGlyph::Vertical);
  EXPECT_EQ(GlyphToAscii(glyphs[0xCD]).line, LineGlyph::Horizontal);
  EXPECT_EQ(GlyphToAscii(glyphs[0xDA]).line, LineGlyph::UpperLeft);
  EXPECT_EQ(GlyphToAscii(glyphs[0xBC]).line, LineGlyph::LowerRight);
  EXPECT_EQ(GlyphToAscii(glyphs[0x84]).ascii, 'a');
  EXPECT_EQ(GlyphToAscii(glyphs[0x99]).ascii, 'O');
  EXPECT_EQ(GlyphToAscii(glyphs[0x00]).ascii, ' ');
  EXPECT_EQ(GlyphToAscii(glyphs[0xFF]).ascii, ' ');
}

// The default state's page shows code page 437's own glyphs.
TEST(DisplayCodePage, TheDefaultIsCodePage437) {
  const ConfiguratorState state;
  const DisplayGlyphs display = DisplayGlyphsOf(state.codePage);
  EXPECT_EQ(display.glyphs, CodePage437Glyphs());
  EXPECT_EQ(display.codeOfTyped(U'☺'), std::optional<std::uint8_t>(0x01));
}

}  // namespace
}  // namespace vorn
