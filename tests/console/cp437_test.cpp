// SPDX-License-Identifier: MIT
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

TEST(Cp437Test, EveryCodeHasItsOwnGlyphExceptTheTwoBlanks) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(ch).second) << "glyph used twice";
    EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        << "a control character reaches the terminal";
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x20), U' ');
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t ch;
  };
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

TEST(Cp437Test, ReverseLookupRoundTrips) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, code);
  }
  struct Missing {
    const char* name;
    char32_t ch;
  };
  constexpr Missing kMissing[] = {
      {"euro", 0x20AC}, {"a with tilde", 0x00E3}, {"NUL", 0},         {"tab", 9},
      {"DEL", 0x7F},    {"CJK", 0x4E2D},          {"emoji", 0x1F600},
  };
  for (const Missing& m : kMissing) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(UnicodeToCp437(m.ch).has_value());
  }
}

TEST(Cp437Test, Utf8RoundTrip) {
  constexpr char32_t kChars[] = {0x41,   0x7F,   0x80,   0xE4,    0x7FF,   0x800,
                                 0x2502, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
  for (char32_t ch : kChars) {
    SCOPED_TRACE(static_cast<unsigned>(ch));
    std::string text = EncodeUtf8(ch) + "z";
    std::size_t pos = 0;
    auto got = DecodeUtf8(text, pos);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, ch);
    EXPECT_EQ(pos, text.size() - 1);
  }
  EXPECT_EQ(EncodeUtf8(0xE4), "\xC3\xA4");
  EXPECT_EQ(EncodeUtf8(0x2550), "\xE2\x95\x90");
  EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

TEST(Cp437Test, MalformedUtf8IsRefusedOneByteAtATime) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"stray continuation", "\x80"}, {"cut short", "\xE2\x95"},
      {"overlong slash", "\xC0\xAF"}, {"overlong three", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},  {"beyond range", "\xF4\x90\x80\x80"},
      {"bad lead", "\xFF"},           {"continuation missing", "\xC3("},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::size_t pos = 0;
    EXPECT_FALSE(DecodeUtf8(c.bytes, pos).has_value());
    EXPECT_EQ(pos, 1u);
  }
  std::size_t pos = 0;
  EXPECT_FALSE(DecodeUtf8("", pos).has_value());
  EXPECT_EQ(pos, 0u);
}

TEST(Cp437Test, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    AsciiGlyph g = Cp437ToAscii(static_cast<std::uint8_t>(code));
    EXPECT_GE(g.ascii, 0x20);
    EXPECT_LT(g.ascii, 0x7F);
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(g.ascii, code);
      EXPECT_EQ(g.line, LineGlyph::None);
    }
  }
  EXPECT_EQ(Cp437ToAscii(0xB3).line, LineGlyph::Vertical);
  EXPECT_EQ(Cp437ToAscii(0xCD).line, LineGlyph::Horizontal);
  EXPECT_EQ(Cp437ToAscii(0xDA).line, LineGlyph::UpperLeft);
  EXPECT_EQ(Cp437ToAscii(0xBC).line, LineGlyph::LowerRight);
  EXPECT_EQ(Cp437ToAscii(0x84).ascii, 'a');
  EXPECT_EQ(Cp437ToAscii(0x99).ascii, 'O');
}

}  // namespace
}  // namespace vorn
