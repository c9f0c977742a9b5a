// SPDX-License-Identifier: MIT
// DOS code pages and the host's text. A code page gives the character that each
// byte stands for, taken from the C library's iconv tables; the locale's
// multibyte text (a file name, an argument) is turned into characters and back
// with the C library's conversion (core/file_names turns names so).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace vorn {

// The DOS code pages a table can be shown in.
inline constexpr std::array<int, 14> kDosCodePages{437, 737, 775, 850, 852, 855, 857,
                                                   860, 861, 862, 863, 865, 866, 869};

// The DOS code page that text names: decimal digits alone, at most maxDigits
// of them with leading zeros counted (kAnyDigits: no limit); nothing for other
// text or a number not in kDosCodePages.
inline constexpr std::size_t kAnyDigits = std::string_view::npos;
std::optional<int> ParseDosCodePage(std::string_view text, std::size_t maxDigits);

// "N" (first and second both N) or "N:M" (first N, second M), each a DOS
// code page as ParseDosCodePage reads it. first and second are set only on
// success.
bool ParseDosCodePagePair(std::string_view text, std::size_t maxDigits, int& first, int& second);

// kDosCodePages as text, the numbers joined by separator.
std::string DosCodePageList(std::string_view separator);

struct CodePage {
  int number = 0;                          // the DOS page's number; 0 for another charset
  std::array<char32_t, 256> characters{};  // the character of each code; 0 where undefined
                                           // (code 0 itself stands for U+0000)
  std::string charset;                     // the C library's name for it: "CP850", "KOI8-R"
};

// The table of code page number, or nothing when number is not one of
// kDosCodePages or the C library has no converter for it.
std::optional<CodePage> LoadCodePage(int number);

// Code page 437, the DOS programs' own, from a table built into the program:
// no converter is loaded. 0x00-0x7F are ASCII (the control codes as
// themselves); 0x80-0xFF are the characters the C library's CP437 converter
// gives for them.
const CodePage& CodePage437();

// What a screen shows for each code of code page 437: the PC's graphics for
// the control codes (0x01 smiley ... 0x1F down triangle, 0x7F house), the
// characters of CodePage437() for the rest; code 0 shows blank (U+0020), as
// 0x20 does.
const std::array<char32_t, 256>& CodePage437Glyphs();

// What a screen shows for each code of page: codes 0x00-0x7F as code page
// 437 (the PC's graphics for the control codes, ASCII between: the same in
// every DOS code page), 0x80-0xFF the page's own characters, and a code the
// page leaves undefined its code page 437 glyph.
std::array<char32_t, 256> CodePageGlyphs(const CodePage& page);

// The code that stands for ch, or nothing where the page lacks it.
std::optional<std::uint8_t> CodeOfCharacter(const CodePage& page, char32_t ch);

// The code whose glyph on screen (CodePageGlyphs) is glyph, as a typed
// character enters it: the page's own code where it has the character, else
// a code below 0x80 showing it; nothing for a character neither has, nor for
// one shown only in place of an undefined code. U+0020 gives 0x20 (not 0).
std::optional<std::uint8_t> CodeOfGlyph(const CodePage& page, char32_t glyph);

// The locale's multibyte text as characters (LC_CTYPE, as set by setlocale);
// nothing when text is not valid in the locale's encoding.
std::optional<std::u32string> DecodeLocaleText(std::string_view text);

// Characters as the locale's multibyte text; nothing when the locale's encoding
// cannot express one of them.
std::optional<std::string> EncodeLocaleText(std::u32string_view text);

// Any single-byte charset the C library's converters know, by its name there
// ("ISO-8859-15", "CP1252", "KOI8-R"), by the number of a DOS page ("850"), or
// "ascii". A charset in which a character can take more than one byte (UTF-8,
// UTF-16, the East Asian ones) is refused, and so is a number that is not one
// of kDosCodePages. page is filled only with CharsetLoaded.
enum class CharsetResult { CharsetLoaded, UnknownCharset, MultibyteCharset };
CharsetResult LoadCharset(std::string_view name, CodePage& page);

// The map between two code pages: entry c is the code, in to, of the
// character that c is in from. A code without a match (its character is not
// in to, or from gives it none) is listed in unmatched.
struct CodePageMap {
  TranslationTable table;               // entry c: the code in `to` of the character c is in `from`
  std::vector<std::uint8_t> unmatched;  // the codes without a match, ascending
};

// What a code without a match becomes: itself, one chosen byte, or the first
// character of the C library's transliteration of its character into the
// other page where that is a letter or a digit (else itself).
enum class MissingRule { Keep, Byte, Transliterate };
struct MissingCodes {
  MissingRule rule = MissingRule::Keep;
  std::uint8_t byte = 0;  // for MissingRule::Byte
};

// Codes without a match keep their own value.
CodePageMap MapCodePages(const CodePage& from, const CodePage& to);
CodePageMap MapCodePages(const CodePage& from, const CodePage& to, const MissingCodes& missing);

}  // namespace vorn
