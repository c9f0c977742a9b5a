// SPDX-License-Identifier: MIT
// The table helpers: hexadecimal digits, the token scanner, number tokens,
// inversion and the internal name.
#include "core/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// The pairs 9 and 10, then 15 and 16, sit where a digit turns into a letter and where the first
// place carries. 160 is 10 * 16 + 0, hence "A0".
TEST(HexByte, GivesTwoCapitalDigits) {
  struct Case {
    // An int, so that the trace prints a number; a std::uint8_t would be streamed as a character.
    int value;
    const char* text;
  };
  constexpr Case kCases[] = {{0, "00"},  {9, "09"},   {10, "0A"},  {15, "0F"},
                             {16, "10"}, {127, "7F"}, {160, "A0"}, {255, "FF"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HexByte(static_cast<std::uint8_t>(c.value)), c.text);
  }
}

// Only a to z change case; the code page 437 letters stay as they are.
TEST(UpperAscii, CapitalsOnlyForAToZ) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char c = static_cast<char>(code);
    // The range test uses the int code, since a char above 127 may be negative. 'a' is 97, and 97
    // - 32 gives 65, 'A'.
    const char expected = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : c;
    EXPECT_EQ(UpperAscii(c), expected);
  }
}

// The rejected characters include the direct neighbours of the valid ranges: '/' before '0', ':'
// after '9', '@' before 'A' and 'G' after 'F'. '\xC1' is 'A' with the top bit set, which catches
// code that drops that bit.
TEST(HexDigitValue, CapitalDigitsOnly) {
  struct Case {
    char digit;
    int value;
  };
  constexpr Case kCases[] = {{'0', 0},  {'9', 9},   {'A', 10},   {'F', 15}, {'a', -1},
                             {'f', -1}, {'G', -1},  {'/', -1},   {':', -1}, {'@', -1},
                             {' ', -1}, {'\0', -1}, {'\xC1', -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.digit)));
    EXPECT_EQ(HexDigitValue(c.digit), c.value);
  }
}

TEST(IdentityTable, MapsEveryByteToItself) {
  const TranslationTable table = IdentityTable();
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);
}

// Every token of line from position 1 up to and including the first empty
// one, each with the position it left behind.
std::vector<std::pair<std::string, std::size_t>> Scan(std::string_view line) {
  std::vector<std::pair<std::string, std::size_t>> tokens;
  // Positions count from 1, so an empty line leaves 1 and a scanned line of n characters ends at n
  // + 1.
  std::size_t position = 1;
  for (;;) {
    std::string token = NextToken(line, position);
    // Taken before the move below, because a moved-from string has no dependable contents.
    const bool empty = token.empty();
    tokens.emplace_back(std::move(token), position);
    // The count keeps a scanner that never returns an empty token from looping forever.
    if (empty || tokens.size() > 300) return tokens;
  }
}

// The position left behind is that of the separator after the token, or one past the end. In "
// T\tx41   66 " the T is character 3, so 4 is left; x41 fills 5 to 7 and leaves 8; 66 fills 11 and
// 12 and leaves 13; the closing empty token leaves 14.
TEST(NextToken, SplitsAtBlanksAndTabsAndUpperCasesLettersOnly) {
  using Tokens = std::vector<std::pair<std::string, std::size_t>>;
  struct Case {
    const char* name;
    std::string line;
    Tokens tokens;
  };
  const Case kCases[] = {
      {"blanks and tab", "  T\tx41   66 ", {{"T", 4}, {"X41", 8}, {"66", 13}, {"", 14}}},
      {"empty line", "", {{"", 1}}},
      {"blanks only", " \t ", {{"", 4}}},
      {"no separator at the end", "d Mixed", {{"D", 2}, {"MIXED", 8}, {"", 8}}},
      {"only a-z change", "a\x81z{~\x01\x84", {{std::string("A\x81Z{~\x01\x84"), 8}, {"", 8}}},
      {"CR and LF are no separators", "a\rb\nc", {{"A\rB\nC", 6}, {"", 6}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scan(c.line), c.tokens);
  }
}

// The token is an upper-case copy, so a caller can still take the rest of the line in its own
// case. Position 2 becomes index 1 for substr, and the rest begins with the separator.
TEST(NextToken, LeavesTheLineAsItWasForTheRestOfTheLine) {
  const std::string line = "d Mixed Case";
  std::size_t position = 1;
  EXPECT_EQ(NextToken(line, position), "D");
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(line, "d Mixed Case");
  EXPECT_EQ(line.substr(position - 1), " Mixed Case");
}

// The position after the token is 256, which an 8-bit counter could not hold. A further call at
// the end gives an empty token and leaves the position alone.
TEST(NextToken, TakesAFullLineOf255Characters) {
  const std::string line(255, 'q');
  std::size_t position = 1;
  EXPECT_EQ(NextToken(line, position), std::string(255, 'Q'));
  EXPECT_EQ(position, 256u);
  EXPECT_EQ(NextToken(line, position), "");
  EXPECT_EQ(position, 256u);
}

// Position 3 is the blank in "ab cd", so it is skipped before the token is taken; "cd" fills 4 and
// 5 and leaves 6.
TEST(NextToken, StartsFromTheGivenPosition) {
  std::size_t position = 3;
  EXPECT_EQ(NextToken("ab cd", position), "CD");
  EXPECT_EQ(position, 6u);
  position = 2;  // in the middle of a token: the rest of it
  EXPECT_EQ(NextToken("abc d", position), "BC");
}

// A decimal digit that would take the value above 255 is dropped and reading goes on. For "2561"
// the steps are 2, 25, then 256 is too large so the 6 is dropped, then 25 * 10 + 1 = 251.
// Hexadecimal has no such rule: "X100" fails. Small letters fail too, which suits tokens that
// NextToken has already put in capitals.
TEST(ParseValue, ReadsDecimalAndCapitalHexadecimalTokens) {
  struct Case {
    const char* token;
    bool ok;
    int value;
  };
  constexpr Case kCases[] = {
      {"65", true, 65},   {"007", true, 7},     {"255", true, 255},  {"256", true, 25},
      {"300", true, 30},  {"999", true, 99},    {"2561", true, 251}, {"0", true, 0},
      {"X41", true, 65},  {"XF", true, 15},     {"X0", true, 0},     {"XFF", true, 255},
      {"X00", true, 0},   {"0000000", true, 0}, {"X", false, 0},     {"X4G", false, 0},
      {"X100", false, 0}, {"1A", false, 0},     {"-1", false, 0},    {"", false, 0},
      {"x41", false, 0},  {"Xff", false, 0},    {"XG", false, 0},    {"+5", false, 0},
      {"1 2", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.token);
    const ParsedValue parsed = ParseValue(c.token);
    EXPECT_EQ(parsed.ok, c.ok);
    // The value of a failed parse is left open; callers have to look at ok first.
    if (c.ok) {
      EXPECT_EQ(parsed.value, c.value);
    }
  }
}

TEST(InvertTable, SmallestInputWinsAndUnmappedOutputsBecomeZero) {
  TranslationTable table = IdentityTable();
  InvertTable(table);
  EXPECT_EQ(table, IdentityTable());

  // All 256 inputs share the output 65, and the smallest of them is 0. Entry 65 becomes 0 for that
  // reason and the others because nothing maps to them.
  table.fill(65);
  InvertTable(table);
  EXPECT_EQ(table, TranslationTable{});

  TranslationTable swapped = IdentityTable();
  swapped[0] = 1;
  swapped[1] = 0;
  table = swapped;
  InvertTable(table);
  EXPECT_EQ(table, swapped);

  // 10 and 20 go to 7, nothing goes to 200.
  table = IdentityTable();
  table[7] = 8;
  table[10] = 7;
  table[20] = 7;
  table[200] = 201;
  // This gives 7 a third preimage besides 10 and 20, and 10 must still win. It also leaves 200 as
  // the sole input for 201.
  table[201] = 7;
  // The table is overwritten by its inverse. Output 8 is reached from 7 and from 8 itself, so
  // entry 8 becomes 7; 20 lost its own preimage and becomes 0.
  InvertTable(table);
  EXPECT_EQ(table[7], 10);
  EXPECT_EQ(table[8], 7);
  EXPECT_EQ(table[200], 0);
  EXPECT_EQ(table[201], 200);
  EXPECT_EQ(table[20], 0);
}

TEST(InvertTable, InvertingAPermutationTwiceGivesItBack) {
  TranslationTable table{};
  // 77 is odd and so shares no factor with 256, which makes this a permutation: 0 gives 13, 1
  // gives 90, and no value comes twice. Without that, the second inversion could not restore the
  // table.
  for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>((i * 77 + 13) % 256);
  const TranslationTable original = table;
  InvertTable(table);
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(table[original[i]], i);
  InvertTable(table);
  EXPECT_EQ(table, original);
}

// With 256 inputs and 256 outputs, each surplus preimage leaves one value without any. In the last
// row 0x01 has one too many and 0x80 has two, which matches the three values in noImages. Both
// lists are expected in ascending order.
TEST(ListInvertibility, ValuesWithSeveralPreimagesAndValuesWithNone) {
  struct Case {
    const char* name;
    TranslationTable table;
    std::vector<MultiImage> multiImages;
    std::vector<std::uint8_t> noImages;
  };
  TranslationTable lower = IdentityTable();
  // 0x41 is now reached from itself and from 0x61, while nothing gives 0x61 any more.
  lower[0x61] = 0x41;
  TranslationTable rotated{};
  for (std::size_t i = 0; i < 256; ++i) rotated[i] = static_cast<std::uint8_t>((i + 1) % 256);
  TranslationTable threeToOne = IdentityTable();
  threeToOne[0x10] = 0x80;
  threeToOne[0xFF] = 0x80;
  threeToOne[0x00] = 0x01;
  std::vector<std::uint8_t> everyInput(256);
  std::vector<std::uint8_t> allButZero;
  for (std::size_t i = 0; i < 256; ++i) {
    everyInput[i] = static_cast<std::uint8_t>(i);
    if (i != 0) allButZero.push_back(static_cast<std::uint8_t>(i));
  }
  const Case kCases[] = {
      {"identity", IdentityTable(), {}, {}},
      {"a permutation", rotated, {}, {}},
      {"a to A", lower, {{0x41, {0x41, 0x61}}}, {0x61}},
      {"all to 0", TranslationTable{}, {{0x00, everyInput}}, allButZero},
      {"two values shared",
       threeToOne,
       {{0x01, {0x00, 0x01}}, {0x80, {0x10, 0x80, 0xFF}}},
       {0x00, 0x10, 0xFF}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const InvertibilityLists lists = ListInvertibility(c.table);
    // The sizes must agree before the loop indexes both lists, so a mismatch ends the test here.
    ASSERT_EQ(lists.multiImages.size(), c.multiImages.size());
    for (std::size_t k = 0; k < c.multiImages.size(); ++k) {
      EXPECT_EQ(lists.multiImages[k].value, c.multiImages[k].value);
      EXPECT_EQ(lists.multiImages[k].preimages, c.multiImages[k].preimages);
    }
    EXPECT_EQ(lists.noImages, c.noImages);
    EXPECT_EQ(lists.Invertible(), c.multiImages.empty() && c.noImages.empty());
  }
}

// The name starts after the last backslash, slash or colon and ends at its first dot, so the dot
// in OLD.DIR does not count and "name.tar.gz" gives "name". Shorter names are padded to eight, but
// longer ones are not cut: LONGNAME12 keeps its ten characters. Letters keep their case.
TEST(InternalNameFromPath, TakesTheBlankPaddedBaseName) {
  struct Case {
    const char* path;
    const char* name;
  };
  constexpr Case kCases[] = {
      {"C:\\FILTERS\\GERMAN.COM", "GERMAN  "},
      {"A:FOO.COM", "FOO     "},
      {"..\\X.COM", "X       "},
      {"C:\\OLD.DIR\\FILE", "FILE    "},
      {"NAME", "NAME    "},
      {"LONGNAME12.COM", "LONGNAME12"},
      {"C:\\DIR\\", "        "},
      {"", "        "},
      {"C:NAME", "NAME    "},
      {"a:b:c.d", "c       "},
      {"Mixed.Com", "Mixed   "},
      {"name.tar.gz", "name    "},
      {"/home/user/filters/german.com", "german  "},
      {"dir/sub\\x.com", "x       "},
      {"dir\\sub/y.com", "y       "},
      {"./.hidden", "        "},
      {"filters/", "        "},
      {"C:/DIR/GERMAN.COM", "GERMAN  "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(InternalNameFromPath(c.path), c.name);
  }
}

// Values go in during a single pass over the text. A first value of "%2%1" therefore appears as it
// stands; replacing %1 and then %2 in turn would expand it again.
TEST(FillIn, PutsEachValueInItsPlaceOnce) {
  struct Case {
    const char* name;
    const char* text;
    const char* first;
    const char* second;
    const char* filled;
  };
  constexpr Case kCases[] = {
      {"both, second first", "version %2 in %1", "A.COM", "VORN12", "version VORN12 in A.COM"},
      {"twice", "%1/%1", "x", "", "x/x"},
      {"a value that looks like a place", "File %1 not found", "%2%1", "y", "File %2%1 not found"},
      {"a lone % and other digits stay", "100% %3 %", "x", "y", "100% %3 %"},
      {"no places", "Hit space bar...", "x", "y", "Hit space bar..."},
      {"empty values", "[%1][%2]", "", "", "[][]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillIn(c.text, c.first, c.second), c.filled);
  }
}

// The result has exactly the requested length. Cutting keeps the front: 25 a and 25 b fitted to 40
// leave 25 a and 15 b. Blanks already in the text count, so "ab  " fitted to 3 keeps one.
TEST(FitText, CutsOrPadsToTheLength) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;
    std::string fitted;
  };
  const Case kCases[] = {
      {"shorter is padded", std::string(30, 'a'), 40, std::string(30, 'a') + std::string(10, ' ')},
      {"longer is cut", std::string(25, 'a') + std::string(25, 'b'), 40,
       std::string(25, 'a') + std::string(15, 'b')},
      {"255 to 40", std::string(255, 'z'), 40, std::string(40, 'z')},
      {"exact stays", "My filter", 9, "My filter"},
      {"empty to 5", "", 5, "     "},
      {"to 0", "anything", 0, ""},
      {"to 255", "x", 255, "x" + std::string(254, ' ')},
      {"trailing blanks count as characters", "ab  ", 3, "ab "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitText(c.text, c.length), c.fitted);
  }
}

// Every control byte and DEL in caret form, everything else as it is: ESC
// of a colour sequence, NUL, the line ends, and the bytes just outside the
// control range (space, 0x7E, 0x80, 0xFF).
TEST(CaretForm, ControlBytesAsCatVShowsThem) {
  struct Case {
    // A std::string rather than a character pointer, because one row has a NUL in the middle and
    // gives its length of 3 explicitly.
    std::string bytes;
    std::string shown;
  };
  // The character after the caret is the byte with bit 0x40 flipped: 0x1B gives 0x5B, '[', 0x00
  // gives '@', and 0x7F gives 0x3F, '?'.
  const Case kCases[] = {
      {"plain.com", "plain.com"}, {"\x1b[31m", "^[[31m"}, {std::string("a\0b", 3), "a^@b"},
      {"\r\n\t\x1f", "^M^J^I^_"}, {"\x7f", "^?"},         {" ~\x80\xff", " ~\x80\xff"},
  };
  for (const Case& c : kCases) {
    // The trace uses the shown form, as the raw bytes include an escape sequence that a terminal
    // would act on.
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(CaretForm(c.bytes), c.shown);
  }
}

}  // namespace
}  // namespace vorn
