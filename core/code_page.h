// SPDX-License-Identifier: MIT
// DOS code pages and the host's text. A code page gives the character that each
// byte stands for, taken from the C library's iconv tables; the locale's
// multibyte text (a file name, an argument) is turned into characters and back
// with the C library's conversion (core/file_names turns names so).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The DOS code pages a table can be shown in.
inline constexpr std::array<int, 14> kDosCodePages{437, 737, 775, 850, 852, 855, 857,
                                                   860, 861, 862, 863, 865, 866, 869};

struct CodePage {
  int number = 0;
  std::array<char32_t, 256> characters{};  // the character of each code; 0 where undefined
};                                         // (code 0 itself stands for U+0000)

// The table of code page number, or nothing when number is not one of
// kDosCodePages or the C library has no converter for it.
std::optional<CodePage> LoadCodePage(int number);

// Code page 437, the DOS programs' own, from a table built into the program:
// no converter is loaded. 0x00-0x7F are ASCII (the control codes as
// themselves); 0x80-0xFF are the characters the C library's CP437 converter
// gives for them.
const CodePage& CodePage437();

// The code that stands for ch, or nothing where the page lacks it.
std::optional<std::uint8_t> CodeOfCharacter(const CodePage& page, char32_t ch);

// The locale's multibyte text as characters (LC_CTYPE, as set by setlocale);
// nothing when text is not valid in the locale's encoding.
std::optional<std::u32string> DecodeLocaleText(std::string_view text);

// Characters as the locale's multibyte text; nothing when the locale's encoding
// cannot express one of them.
std::optional<std::string> EncodeLocaleText(std::u32string_view text);

}  // namespace vorn
