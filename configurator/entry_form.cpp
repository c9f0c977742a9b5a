// SPDX-License-Identifier: MIT
// The entry forms of the go-to and find fields.
#include "configurator/entry_form.h"

#include "core/table.h"

namespace vorn {

namespace {

// Turns the text of a go-to or find field into one byte code: a lone non-digit stands for itself,
// x or 0x introduces hexadecimal, and the rest must be decimal. Text that fits no form gives
// nullopt.
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::uint8_t> Decimal(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    value = 10 * value + (c - '0');
  }
  // Three digits can reach 999, so 256 and up are refused here, not wrapped by the cast.
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> Hexadecimal(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(UpperAscii(c));
    if (digit < 0) return std::nullopt;
    value = 16 * value + digit;
  }
  return static_cast<std::uint8_t>(value);
}

bool IsHexPrefix(char c) { return c == 'x' || c == 'X'; }

}  // namespace

std::optional<std::uint8_t> SameCharacterIn(std::uint8_t code, const CodePage& from,
                                            const CodePage& to) {
  if (from.number == to.number) return code;
  const char32_t ch = from.characters[code];
  // Zero at a code other than 0 counts as no character, so nothing is looked up.
  if (ch == 0 && code != 0) return std::nullopt;
  return CodeOfCharacter(to, ch);
}

std::optional<std::uint8_t> ParseEntryForm(std::string_view text, const CodePage& typed,
                                           const CodePage& page) {
  // A lone digit falls through to Decimal: 7 gives code 7, not 55, while a lone x is a character.
  if (text.size() == 1 && !IsDecimalDigit(text[0]))
    return SameCharacterIn(static_cast<std::uint8_t>(text[0]), typed, page);
  if (text.size() >= 2 && IsHexPrefix(text[0])) return Hexadecimal(text.substr(1));
  if (text.size() >= 3 && text[0] == '0' && IsHexPrefix(text[1]))
    return Hexadecimal(text.substr(2));
  return Decimal(text);
}

}  // namespace vorn
