// SPDX-License-Identifier: MIT
// Single-byte charsets from the C library, and the map between two of them,
// held against the C library's own converter from one to the other.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "tests/support/locale_scope.h"

namespace vorn {
namespace {

using vorn::testing::LocaleScope;

CodePage Charset(const std::string& name) {
  CodePage page;
  EXPECT_EQ(LoadCharset(name, page), CharsetResult::CharsetLoaded) << name;
  return page;
}

// The charsets a map may be made between: the DOS pages, ASCII and the
// common single-byte ones of the C library.
std::vector<std::string> MapCharsets() {
  std::vector<std::string> names;
  for (int number : kDosCodePages) names.push_back(std::to_string(number));
  names.push_back("ascii");
  for (int part = 1; part <= 16; ++part) {
    if (part != 12) names.push_back("ISO-8859-" + std::to_string(part));  // there is no 12
  }
  for (int number = 1250; number <= 1258; ++number) names.push_back("CP" + std::to_string(number));
  names.push_back("KOI8-R");
  return names;
}

// Byte c converted by the C library straight from one charset to the other,
// or nothing where it has no match there: not in the charset, or only as two
// bytes (CP1258 writes some letters as a base letter and an accent). A
// converter that holds a letter back to join it with an accent gives it at
// the flush.
std::optional<std::uint8_t> ConvertDirectly(iconv_t converter, std::uint8_t c) {
  char in = static_cast<char>(c);
  char out[8];
  char* inPtr = &in;
  std::size_t inLeft = 1;
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    EXPECT_EQ(errno, EILSEQ) << int{c};
    return std::nullopt;
  }
  if (outPtr - out != 1) return std::nullopt;
  return static_cast<std::uint8_t>(out[0]);
}

TEST(CodePageMap, EveryPairAgreesWithTheLibrarysConverter) {
  std::vector<CodePage> pages;
  for (const std::string& name : MapCharsets()) pages.push_back(Charset(name));
  for (const CodePage& from : pages) {
    for (const CodePage& to : pages) {
      SCOPED_TRACE(from.charset + " to " + to.charset);
      iconv_t converter = iconv_open(to.charset.c_str(), from.charset.c_str());
      ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
      const CodePageMap map = MapCodePages(from, to);
      std::vector<std::uint8_t> unmatched;
      for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const std::optional<std::uint8_t> expected = ConvertDirectly(converter, c);
        if (!expected) unmatched.push_back(c);
        EXPECT_EQ(map.table[c], expected.value_or(c)) << "code " << code;
      }
      EXPECT_EQ(map.unmatched, unmatched);
      iconv_close(converter);
    }
  }
}

TEST(CodePageMap, KnownAnswersFromTheCharts) {
  struct Case {
    const char* from;
    const char* to;
    std::uint8_t code;
    int expected;  // -1: no match
  };
  constexpr Case kCases[] = {
      {"850", "437", 0x82, 0x82},                                     // é
      {"850", "437", 0x9B, -1},                                       // ø
      {"437", "850", 0x9B, 0xBD},                                     // ¢
      {"437", "850", 0xE1, 0xE1},                                     // ß
      {"437", "850", 0xB3, 0xB3},                                     // │
      {"ISO-8859-1", "437", 0xE9, 0x82},                              // é
      {"ISO-8859-1", "437", 0x80, -1},                                // a C1 control
      {"CP1252", "850", 0x80, -1},                                    // €
      {"ISO-8859-15", "437", 0xA4, -1},                               // €
      {"866", "KOI8-R", 0x80, 0xE1},                                  // А
      {"437", "ascii", 0x41, 0x41},      {"437", "ascii", 0x81, -1},  // ü
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " code " << int{c.code});
    const CodePageMap map = MapCodePages(Charset(c.from), Charset(c.to));
    const bool listed =
        std::find(map.unmatched.begin(), map.unmatched.end(), c.code) != map.unmatched.end();
    EXPECT_EQ(listed, c.expected < 0);
    EXPECT_EQ(int{map.table[c.code]}, c.expected < 0 ? int{c.code} : c.expected);
  }
}

// A code to which a page gives no character has no match even in that
// page itself.
TEST(CodePageMap, UndefinedCodesHaveNoMatch) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> undefined;
  };
  const Case kCases[] = {
      {"CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
      {"869", {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x93, 0x94}},
      {"437", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CodePage page = Charset(c.name);
    const CodePageMap map = MapCodePages(page, page);
    EXPECT_EQ(map.unmatched, c.undefined);
    EXPECT_EQ(map.table, IdentityTable());
  }
}

TEST(CodePageMap, CharsetsThatAreRefused) {
  struct Case {
    const char* name;
    CharsetResult result;
  };
  constexpr Case kCases[] = {
      {"UTF-8", CharsetResult::MultibyteCharset},
      {"utf-16", CharsetResult::MultibyteCharset},
      {"UCS-4", CharsetResult::MultibyteCharset},
      {"UTF-7", CharsetResult::MultibyteCharset},
      {"EUC-JP", CharsetResult::MultibyteCharset},
      {"SHIFT_JIS", CharsetResult::MultibyteCharset},
      {"GB18030", CharsetResult::MultibyteCharset},
      {"BIG5", CharsetResult::MultibyteCharset},
      {"ISO-2022-JP", CharsetResult::MultibyteCharset},
      {"ISO-8859-12", CharsetResult::UnknownCharset},
      {"no-such-charset", CharsetResult::UnknownCharset},
      {"", CharsetResult::UnknownCharset},
      {"CP1252//TRANSLIT", CharsetResult::UnknownCharset},
      {"1252", CharsetResult::UnknownCharset},  // a number names a DOS page only
      {"858", CharsetResult::UnknownCharset},
      {"0437", CharsetResult::CharsetLoaded},
      {"99999999999999999999", CharsetResult::UnknownCharset},
      {"ASCII", CharsetResult::CharsetLoaded},
      {"latin1", CharsetResult::CharsetLoaded},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CodePage page;
    page.number = -1;
    EXPECT_EQ(LoadCharset(c.name, page), c.result);
    if (c.result != CharsetResult::CharsetLoaded) {
      EXPECT_EQ(page.number, -1);  // left alone
    }
  }
}

TEST(CodePageMap, ADosPageByNumberIsThatPage) {
  const CodePage page = Charset("866");
  EXPECT_EQ(page.number, 866);
  EXPECT_EQ(page.characters, LoadCodePage(866)->characters);
  const CodePage ascii = Charset("ascii");
  EXPECT_EQ(ascii.number, 0);
  EXPECT_EQ(ascii.characters[0x7F], U'\x7F');
  EXPECT_EQ(ascii.characters[0x80], 0u);
}

TEST(CodePageMap, AChosenByteForEveryCodeWithoutAMatch) {
  const CodePage from = Charset("850");
  const CodePage to = Charset("437");
  const CodePageMap kept = MapCodePages(from, to);
  const CodePageMap marked = MapCodePages(from, to, {MissingRule::Byte, 0x3F});
  ASSERT_FALSE(kept.unmatched.empty());
  EXPECT_EQ(marked.unmatched, kept.unmatched);
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const bool listed =
        std::find(kept.unmatched.begin(), kept.unmatched.end(), c) != kept.unmatched.end();
    EXPECT_EQ(marked.table[c], listed ? 0x3F : kept.table[c]) << code;
  }
}

// The transliteration is the same whatever locale the program runs in.
TEST(CodePageMap, TransliterationTakesALetterOrDigitOnly) {
  struct Case {
    const char* from;
    const char* to;
    std::uint8_t code;
    std::uint8_t expected;
  };
  constexpr Case kCases[] = {
      {"ISO-8859-1", "ascii", 0xE9, 'e'},   // é
      {"ISO-8859-1", "ascii", 0xDF, 's'},   // ß: "ss"
      {"ISO-8859-1", "ascii", 0xBD, 0xBD},  // ½: " 1/2 " begins with a blank
      {"ISO-8859-1", "ascii", 0xF8, 'o'},   // ø
      {"ISO-8859-1", "ascii", 0xC6, 'A'},   // Æ: "AE"
      {"ISO-8859-1", "ascii", 0x80, 0x80},  // a C1 control: nothing
      {"ISO-8859-1", "ascii", 0xAB, 0xAB},  // «: "<<"
      {"850", "437", 0x9B, 'o'},            // ø
      {"850", "437", 0x82, 0x82},           // é has a match
      {"CP1252", "ascii", 0x81, 0x81},      // undefined: no character to take
      {"CP1252", "ascii", 0x80, 'E'},       // €: "EUR"
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    LocaleScope scope(locale);
    ASSERT_TRUE(scope.ok());
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message()
                   << locale << ": " << c.from << " to " << c.to << " code " << int{c.code});
      const CodePageMap map =
          MapCodePages(Charset(c.from), Charset(c.to), {MissingRule::Transliterate, 0});
      EXPECT_EQ(int{map.table[c.code]}, int{c.expected});
    }
  }
}

}  // namespace
}  // namespace vorn
