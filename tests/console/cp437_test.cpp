// SPDX-License-Identifier: MIT
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>

namespace vorn {
namespace {

// Code 0 stays out of the loop because it shows as a space, as 0x20 does, and would trip the
// duplicate check. The second check refuses U+0000 to U+001F and U+007F to U+009F, so the no-break
// space U+00A0, which code 0xFF shows, still passes.
TEST(Cp437Test, EveryCodeHasItsOwnGlyphExceptTheTwoBlanks) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(ch).second) << "glyph used twice";
    EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        << "a control character reaches the terminal";
  }
  // The one permitted pair of equal glyphs, checked apart from the set.
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x20), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t ch;
  };
  // The low codes matter here: 0x07, 0x08, 0x0A, 0x0D and 0x1B must come out as pictures, not as
  // the bell, backspace, line feed, return and escape that a terminal would act on.
  constexpr Case kCases[] = {
      {0x01, 0x263A}, {0x07, 0x2022}, {0x08, 0x25D8}, {0x0A, 0x25D9}, {0x0D, 0x266A},
      {0x1B, 0x2190}, {0x1F, 0x25BC}, {'A', 'A'},     {0x7E, '~'},    {0x7F, 0x2302},
      {0x84, 0x00E4}, {0x9E, 0x20A7}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554},
      {0xDA, 0x250C}, {0xE1, 0x00DF}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Cp437ToUnicode(c.code), c.ch);
  }
}

// Code 0 cannot make the round trip: it shows as a space, and a space reads back as 0x20.
TEST(Cp437Test, ReverseLookupRoundTrips) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    // Must be fatal, since the next line reads the value out of the optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, code);
  }
  struct Missing {
    const char* name;
    char32_t ch;
  };
  // NUL, tab and DEL have no code although codes 0, 9 and 0x7F exist, because the lookup goes by
  // the glyph shown: 0x7F, for one, is found under U+2302 and not under U+007F.
  constexpr Missing kMissing[] = {
      {"euro", 0x20AC}, {"a with tilde", 0x00E3}, {"NUL", 0},         {"tab", 9},
      {"DEL", 0x7F},    {"CJK", 0x4E2D},          {"emoji", 0x1F600},
  };
  for (const Missing& m : kMissing) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(UnicodeToCp437(m.ch).has_value());
  }
}

// Code page 437's own glyph table is the one the console has always shown
// and read typed characters by.
TEST(GlyphTableTest, Cp437IsTheScreenTable) {
  const GlyphTable& table = Cp437Glyphs();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(GlyphOf(table, c), Cp437ToUnicode(c));
    if (code != 0) {
      EXPECT_EQ(CodeOfGlyph(table, Cp437ToUnicode(c)), c);
    }
  }
  EXPECT_EQ(CodeOfGlyph(table, U' '), 0x20);
  EXPECT_FALSE(CodeOfGlyph(table, U'€').has_value());
  EXPECT_FALSE(CodeOfGlyph(table, 0).has_value());
}

// A page of a made-up kind: the upper half its own where defined, code page
// 437 where not; the lower half always code page 437's, whatever the page
// says there.
TEST(GlyphTableTest, AnotherPage) {
  std::array<char32_t, 256> characters{};
  for (std::size_t code = 0; code < 0x80; ++code) characters[code] = U'x';  // never read
  // The letters run on from U+0400, so 0xB3 gets U+0400 + 0x33 = U+0433 and 0xFF gets U+047F. The
  // three special entries must be set after this loop, or it would overwrite them.
  for (std::size_t code = 0x80; code < 0x100; ++code)
    characters[code] = U'\u0400' + static_cast<char32_t>(code - 0x80);
  characters[0x9B] = 0;          // undefined: code page 437's ¢ shows
  characters[0xF4] = U'¶';       // also at 0x14 in code page 437
  characters[0xF5] = U'\u00B5';  // µ, at 0xE6 in code page 437
  const GlyphTable table = MakeGlyphTable(characters);
  struct Case {
    const char* name;
    std::uint8_t code;
    char32_t shown;
  };
  constexpr Case kShown[] = {
      {"smiley", 0x01, U'☺'},  {"letter", 0x41, U'A'},    {"house", 0x7F, U'⌂'},
      {"first", 0x80, U'Ѐ'},   {"undefined", 0x9B, U'¢'}, {"box place", 0xB3, U'г'},
      {"pilcrow", 0xF4, U'¶'}, {"last", 0xFF, U'ѿ'},      {"blank", 0x00, U' '},
  };
  for (const Case& c : kShown) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GlyphOf(table, c.code), c.shown);
  }
  struct Typed {
    const char* name;
    char32_t ch;
    // An int, as the code itself has no value to spare for "none".
    int code;  // -1: none
  };
  // A glyph shown for two codes is read back as the page's own: the pilcrow gives 0xF4, not 0x14.
  // The section sign, which the page does not define, still comes from the lower half. Glyphs
  // borrowed for undefined codes are for display only, so the cent sign cannot be typed though
  // 0x9B shows it.
  constexpr Typed kTyped[] = {
      {"a letter of the page", U'Ѐ', 0x80},
      {"the page's pilcrow before code page 437's", U'¶', 0xF4},
      {"the page's micro sign", U'\u00B5', 0xF5},
      {"a glyph of the lower half", U'☺', 0x01},
      {"section sign, only below 128", U'§', 0x15},
      {"space", U' ', 0x20},
      {"cent, shown only for the undefined code", U'¢', -1},
      {"a code page 437 letter the page lacks", U'Ç', -1},
      {"a box line the page lacks", U'│', -1},
  };
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.name);
    const std::optional<std::uint8_t> code = CodeOfGlyph(table, t.ch);
    if (t.code < 0) {
      // The message is evaluated only when the check fails, which is just when there is a value to
      // read.
      EXPECT_FALSE(code.has_value()) << int{*code};
    } else {
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(*code, t.code);
    }
  }
}

// A glyph with no ASCII likeness gets a question mark and no line shape, so a caller can tell it
// from a box character.
TEST(GlyphTableTest, StandInsOfAnyGlyph) {
  EXPECT_EQ(GlyphToAscii(U'A').ascii, 'A');
  EXPECT_EQ(GlyphToAscii(U'─').line, LineGlyph::Horizontal);
  EXPECT_EQ(GlyphToAscii(U'Ж').ascii, '?');
  EXPECT_EQ(GlyphToAscii(U'Ж').line, LineGlyph::None);
  EXPECT_EQ(GlyphToAscii(U' ').ascii, ' ');
}

TEST(Cp437Test, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    AsciiGlyph g = Cp437ToAscii(static_cast<std::uint8_t>(code));
    EXPECT_GE(g.ascii, 0x20);
    EXPECT_LT(g.ascii, 0x7F);
    // Codes that are printable ASCII stand for themselves. 0x7F is outside this range because it
    // shows the house glyph, so only the two range checks above apply to it.
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(g.ascii, code);
      EXPECT_EQ(g.line, LineGlyph::None);
    }
  }
  // Double lines share the shapes of single ones: 0xCD is a double horizontal and 0xBC a double
  // corner. Accented letters fall back to their base letter.
  EXPECT_EQ(Cp437ToAscii(0xB3).line, LineGlyph::Vertical);
  EXPECT_EQ(Cp437ToAscii(0xCD).line, LineGlyph::Horizontal);
  EXPECT_EQ(Cp437ToAscii(0xDA).line, LineGlyph::UpperLeft);
  EXPECT_EQ(Cp437ToAscii(0xBC).line, LineGlyph::LowerRight);
  EXPECT_EQ(Cp437ToAscii(0x84).ascii, 'a');
  EXPECT_EQ(Cp437ToAscii(0x99).ascii, 'O');
}

}  // namespace
}  // namespace vorn
