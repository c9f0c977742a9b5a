// SPDX-License-Identifier: MIT
// The DOS code pages as the C library's iconv gives them, and names carried
// between the locale's encoding and a code page.
#include "core/code_page.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "core/file_names.h"
#include "tests/core/test_files.h"
#include "tests/support/locale_scope.h"

namespace vorn {
namespace {

using vorn::testing::LocaleScope;

CodePage Page(int number) {
  std::optional<CodePage> page = LoadCodePage(number);
  EXPECT_TRUE(page.has_value()) << number;
  return page.value_or(CodePage{});
}

TEST(CodePage, EveryDosPageLoadsWithAsciiBelow128) {
  for (int number : kDosCodePages) {
    SCOPED_TRACE(number);
    const CodePage page = Page(number);
    EXPECT_EQ(page.number, number);
    for (char32_t code = 0x20; code < 0x7F; ++code) EXPECT_EQ(page.characters[code], code);
  }
}

TEST(CodePage, CharactersOfTheUpperHalf) {
  struct Case {
    int page;
    std::uint8_t code;
    char32_t ch;  // 0: undefined in that page
  };
  constexpr Case kCases[] = {
      {437, 0x80, U'Ç'},      {437, 0x81, U'ü'}, {437, 0xE1, U'ß'}, {437, 0xB3, U'│'},
      {437, 0xFF, U'\u00A0'}, {866, 0x80, U'А'}, {866, 0x86, U'Ж'}, {866, 0xEF, U'я'},
      {850, 0x9B, U'ø'},      {850, 0xD5, U'ı'}, {737, 0x80, U'Α'}, {862, 0x80, U'א'},
      {857, 0xD5, 0},         {869, 0x80, 0},    {869, 0x86, U'Ά'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.page << " code " << int{c.code});
    EXPECT_EQ(Page(c.page).characters[c.code], c.ch);
  }
}

// The table built into the program is the C library's page 437: the same
// character for every code of the upper half, and ASCII below it.
TEST(CodePage, TheBuiltInPage437IsTheConvertersOwn) {
  const CodePage& builtIn = CodePage437();
  const CodePage converted = Page(437);
  EXPECT_EQ(builtIn.number, 437);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto c = static_cast<std::size_t>(code);
    if (code < 0x80) {
      EXPECT_EQ(builtIn.characters[c], static_cast<char32_t>(code));
    } else {
      EXPECT_EQ(builtIn.characters[c], converted.characters[c]);
      EXPECT_NE(builtIn.characters[c], 0u);
    }
  }
}

TEST(CodePage, OnlyTheDosPagesLoad) {
  for (int number : {0, 1, 1252, 65001, 436, 870, -437}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(LoadCodePage(number).has_value());
  }
}

// Digits alone, as many as the caller allows (leading zeros counted), naming a
// DOS page; a pair is set only when both halves are read.
TEST(CodePage, NumbersOfDosPagesInText) {
  struct Case {
    const char* text;
    std::size_t maxDigits;
    int first;  // 0: refused
    int second;
  };
  constexpr Case kCases[] = {
      {"850", 3, 850, 850},
      {"0850", 3, 0, 0},
      {"0850", 4, 850, 850},
      {"00850", 4, 0, 0},
      {"0000000850", kAnyDigits, 850, 850},
      {"99999999999999999999850", kAnyDigits, 0, 0},
      {"1252", kAnyDigits, 0, 0},
      {"", kAnyDigits, 0, 0},
      {"-437", kAnyDigits, 0, 0},
      {"+437", kAnyDigits, 0, 0},
      {" 437", kAnyDigits, 0, 0},
      {"4 37", kAnyDigits, 0, 0},
      {"850:437", 3, 850, 437},
      {"850:0437", 3, 0, 0},
      {"850:", 3, 0, 0},
      {":437", 3, 0, 0},
      {"850:437:866", kAnyDigits, 0, 0},
      {"850:1252", kAnyDigits, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.maxDigits));
    int first = -1;
    int second = -1;
    const bool read = ParseDosCodePagePair(c.text, c.maxDigits, first, second);
    EXPECT_EQ(read, c.first != 0);
    EXPECT_EQ(first, read ? c.first : -1);
    EXPECT_EQ(second, read ? c.second : -1);
    if (std::string_view(c.text).find(':') == std::string_view::npos) {
      EXPECT_EQ(ParseDosCodePage(c.text, c.maxDigits),
                read ? std::optional<int>(c.first) : std::nullopt);
    }
  }
  EXPECT_EQ(DosCodePageList(", ").substr(0, 15), "437, 737, 775, ");
  EXPECT_EQ(DosCodePageList(" ").size(), 14 * 4 - 1);
}

TEST(CodePage, CodeOfCharacterReadsTheTableBackwards) {
  const CodePage cp866 = Page(866);
  const CodePage cp437 = Page(437);
  EXPECT_EQ(CodeOfCharacter(cp866, U'Ж'), std::uint8_t{0x86});
  EXPECT_EQ(CodeOfCharacter(cp437, U'Ж'), std::nullopt);
  EXPECT_EQ(CodeOfCharacter(cp437, U'ü'), std::uint8_t{0x81});
  EXPECT_EQ(CodeOfCharacter(cp437, U'A'), std::uint8_t{'A'});
  EXPECT_EQ(CodeOfCharacter(cp437, U'\0'), std::uint8_t{0});
  // An undefined code is never the answer for the character 0 it holds.
  EXPECT_EQ(CodeOfCharacter(Page(869), U'\0'), std::uint8_t{0});
}

// What a screen shows: the PC's graphics for the control codes, the text
// characters of the page for the rest, and a blank for code 0.
TEST(CodePageGlyphs, EveryCodeOfPage437HasItsOwnGlyphExceptTheTwoBlanks) {
  const std::array<char32_t, 256>& glyphs = CodePage437Glyphs();
  const CodePage& text = CodePage437();
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto c = static_cast<std::size_t>(code);
    const char32_t ch = glyphs[c];
    EXPECT_TRUE(seen.insert(ch).second) << "glyph used twice";
    EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        << "a control character reaches the terminal";
    if (code >= 0x20 && code != 0x7F) {
      EXPECT_EQ(ch, text.characters[c]);
    }
  }
  EXPECT_EQ(glyphs[0], U' ');
  EXPECT_EQ(glyphs[0x20], U' ');
}

TEST(CodePageGlyphs, KnownGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  constexpr Case kCases[] = {
      {0x01, 0x263A}, {0x07, 0x2022}, {0x08, 0x25D8}, {0x0A, 0x25D9}, {0x0D, 0x266A},
      {0x14, 0x00B6}, {0x15, 0x00A7}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {'A', 'A'},
      {0x7E, '~'},    {0x7F, 0x2302}, {0x84, 0x00E4}, {0x9E, 0x20A7}, {0xB3, 0x2502},
      {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDA, 0x250C}, {0xE1, 0x00DF}, {0xFE, 0x25A0},
      {0xFF, 0x00A0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(int{c.code});
    EXPECT_EQ(CodePage437Glyphs()[c.code], c.glyph);
    EXPECT_EQ(CodePageGlyphs(CodePage437())[c.code], c.glyph);
  }
}

// Text holds the control codes as themselves, whatever a screen shows for
// them: a name or a table read back as text keeps its bytes.
TEST(CodePageGlyphs, TextKeepsTheControlCodes) {
  for (int code = 0; code < 0x20; ++code)
    EXPECT_EQ(CodePage437().characters[static_cast<std::size_t>(code)], char32_t(code));
  EXPECT_EQ(CodePage437().characters[0x7F], char32_t{0x7F});
  EXPECT_EQ(CodeOfCharacter(CodePage437(), U'\u0001'), std::uint8_t{1});
  EXPECT_EQ(CodeOfCharacter(CodePage437(), U'☺'), std::nullopt);
}

TEST(CodePageGlyphs, EveryGlyphOfPage437IsTypedBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t glyph = CodePage437Glyphs()[static_cast<std::size_t>(code)];
    EXPECT_EQ(CodeOfGlyph(CodePage437(), glyph), std::optional<std::uint8_t>(code));
  }
  struct Missing {
    const char* name;
    char32_t ch;
  };
  constexpr Missing kMissing[] = {
      {"euro", 0x20AC}, {"a with tilde", 0x00E3}, {"NUL", 0},      {"tab", 9},
      {"DEL", 0x7F},    {"C1 control", 0x85},     {"CJK", 0x4E2D}, {"emoji", 0x1F600},
  };
  for (const Missing& m : kMissing) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(CodeOfGlyph(CodePage437(), m.ch).has_value());
  }
}

// A page of a made-up kind: the upper half its own where defined, code page
// 437 where not; the lower half always code page 437's, whatever the page
// says there.
TEST(CodePageGlyphs, AnotherPage) {
  CodePage page;
  page.number = 999;
  for (std::size_t code = 0; code < 0x80; ++code) page.characters[code] = U'x';  // never read
  for (std::size_t code = 0x80; code < 0x100; ++code)
    page.characters[code] = U'\u0400' + static_cast<char32_t>(code - 0x80);
  page.characters[0x9B] = 0;          // undefined: code page 437's ¢ shows
  page.characters[0xF4] = U'¶';       // also at 0x14 in code page 437
  page.characters[0xF5] = U'\u00B5';  // µ, at 0xE6 in code page 437
  const std::array<char32_t, 256> glyphs = CodePageGlyphs(page);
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
    EXPECT_EQ(glyphs[c.code], c.shown);
  }
  struct Typed {
    const char* name;
    char32_t ch;
    int code;  // -1: none
  };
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
      {"what the page holds below 128", U'x', 'x'},
  };
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.name);
    const std::optional<std::uint8_t> code = CodeOfGlyph(page, t.ch);
    if (t.code < 0) {
      EXPECT_FALSE(code.has_value()) << int{*code};
    } else {
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(*code, t.code);
    }
  }
}

TEST(LocaleText, DecodesAndEncodesUtf8) {
  LocaleScope utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  EXPECT_EQ(DecodeLocaleText("M\xC3\xBCller"), std::u32string(U"Müller"));
  EXPECT_EQ(DecodeLocaleText(""), std::u32string());
  EXPECT_EQ(DecodeLocaleText("\xE4\xBE\x8B"), std::u32string(U"例"));
  for (const char* bad : {"\xFF", "a\xC3", "\x80x", "\xC0\xAF"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DecodeLocaleText(bad), std::nullopt);
  }
  EXPECT_EQ(EncodeLocaleText(U"Größe"), std::string("Gr\xC3\xB6\xC3\x9F"
                                                    "e"));
}

TEST(LocaleText, AnAsciiLocaleTakesNoUpperHalf) {
  LocaleScope ascii("C");
  ASSERT_TRUE(ascii.ok());
  EXPECT_EQ(DecodeLocaleText("plain.com"), std::u32string(U"plain.com"));
  EXPECT_EQ(DecodeLocaleText("M\xC3\xBCller"), std::nullopt);
  EXPECT_EQ(EncodeLocaleText(U"ü"), std::nullopt);
}

TEST(LocaleNames, BetweenLocaleAndCodePage) {
  LocaleScope utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  const CodePage cp437 = Page(437);
  struct Case {
    const char* locale;  // the name as the file system holds it
    const char* codes;   // the same name in code page 437 ('_' for a lacking character)
    bool roundTrip;      // codes give locale back
  };
  const Case kCases[] = {
      {"GERMAN.COM", "GERMAN.COM", true},
      {"Gr\xC3\xB6\xC3\x9F"
       "e.COM",
       "Gr\x94\xE1"
       "e.COM",
       true},
      {"M\xC3\xBCller", "M\x81ller", true},
      {"\xD0\xBF\xD1\x80\xD0\xB8", "___", false},  // Cyrillic: not in 437
      {"\xE4\xBE\x8B.tbl", "_.tbl", false},        // CJK
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(LocaleNameToCodePage(cp437, c.locale, '_'), c.codes);
    if (c.roundTrip) {
      EXPECT_EQ(CodePageNameToLocale(cp437, c.codes), c.locale);
    }
  }
  // Not valid text: the bytes stay as they are, both ways.
  EXPECT_EQ(LocaleNameToCodePage(cp437, "a\x81.com", '_'), "a\x81.com");
  EXPECT_EQ(CodePageNameToLocale(Page(866), "\x86"), "\xD0\x96");
  EXPECT_EQ(LocaleNameToCodePage(Page(866), "\xD0\x96.COM", '?'), "\x86.COM");
  // A code the page leaves undefined cannot become text: the codes as they are.
  EXPECT_EQ(CodePageNameToLocale(Page(869), "a\x80"), "a\x80");
}

TEST(LocaleNames, AnAsciiLocaleKeepsTheCodes) {
  LocaleScope ascii("C");
  ASSERT_TRUE(ascii.ok());
  const CodePage cp437 = Page(437);
  EXPECT_EQ(CodePageNameToLocale(cp437, "M\x81ller"), "M\x81ller");
  EXPECT_EQ(LocaleNameToCodePage(cp437, "M\x81ller", '_'), "M\x81ller");
}

}  // namespace
}  // namespace vorn
