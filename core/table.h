// SPDX-License-Identifier: MIT
// The translation table and the small text helpers both programs share.
// Nothing here touches a file, the screen or any global state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Entry i is the byte that input byte i is translated to; any combination is valid.
using TranslationTable = std::array<std::uint8_t, 256>;

// Entry i = i for every i.
TranslationTable IdentityTable();

// Two uppercase hexadecimal digits, no prefix: 10 gives "0A".
std::string HexByte(std::uint8_t value);

// c with a to z made capitals; every other byte stays as it is. Inline: the
// table-file reader calls it for every token character.
constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a capital hexadecimal digit (0-9, A-F), or -1.
int HexDigitValue(char c);

// The next blank- or tab-separated token of line, upper-cased (a..z only).
// The table-file reader's scanner, kept here beside ParseValue, whose input
// it makes, and tested on its own: its position rule is what the reader
// builds on, and a fault in it would show there only as a wrong line.
// position is 1-based; it is left on the separator that ended the token, or at
// line.size() + 1. The line itself is never changed.
std::string NextToken(std::string_view line, std::size_t& position);
// The same token as it stands in line, its case kept: a view into line.
std::string_view NextTokenAsWritten(std::string_view line, std::size_t& position);

struct ParsedValue {
  std::uint8_t value = 0;  // of no use when ok is false
  bool ok = false;
};

// A decimal token, or X with one or two hexadecimal digits (capitals only).
// A decimal digit that would take the value past 255 is passed over.
ParsedValue ParseValue(std::string_view token);

// Entry v becomes the smallest input mapped to v, or 0 when none is.
void InvertTable(TranslationTable& table);

// Why a table cannot be inverted: the output values that several inputs give
// (each with those inputs) and the values that no input gives, all ascending.
// Both empty: the table is invertible.
struct MultiImage {
  std::uint8_t value = 0;
  std::vector<std::uint8_t> preimages;  // two or more
};
struct InvertibilityLists {
  std::vector<MultiImage> multiImages;
  std::vector<std::uint8_t> noImages;
  bool Invertible() const { return multiImages.empty() && noImages.empty(); }
};
InvertibilityLists ListInvertibility(const TranslationTable& table);

// text with every "%1" replaced by first and every "%2" by second. What is put
// in is not looked at again, so a file name that holds "%2" stays as it is.
std::string FillIn(std::string_view text, std::string_view first, std::string_view second = {});

// text cut to its first length characters, or filled up with blanks to
// exactly length: how a description or a name fills a field of fixed width.
std::string FitText(std::string_view text, std::size_t length);

// bytes with every control character (0x00-0x1F, 0x7F) in caret form, as
// cat -v shows them: ESC as "^[", DEL as "^?"; every other byte as it is. A
// text from a file or a file name goes so to a terminal, which would obey a
// raw control byte.
std::string CaretForm(std::string_view bytes);

// The base name of path (after the last colon and backslash, or slash, before
// the first full stop), padded with blanks to at least 8 characters; never cut.
std::string InternalNameFromPath(std::string_view path);

}  // namespace vorn
