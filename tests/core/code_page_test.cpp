// SPDX-License-Identifier: MIT
// The DOS code pages as the C library's iconv gives them, and names carried
// between the locale's encoding and a code page.
#include "core/code_page.h"

#include <gtest/gtest.h>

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
