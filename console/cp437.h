// SPDX-License-Identifier: MIT
// Code page 437 as the terminal shows it: each byte's glyph as a Unicode code
// point, the same table read backwards for typed characters, UTF-8 encoding,
// and for a terminal without UTF-8 an ASCII stand-in with line drawing.
// Texts everywhere else stay CP437 bytes; only the terminal converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The glyph of a CP437 code. 0 shows blank, so it gives U+0020 like 0x20;
// 0x01-0x1F and 0x7F are the IBM PC graphic glyphs (smiley ... house).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is the character, or nothing where CP437 has none.
// U+0020 gives 0x20 (not 0).
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Appends the UTF-8 form of a code point; an invalid one (surrogate, beyond
// U+10FFFF) becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t ch);
std::string EncodeUtf8(char32_t ch);

// Decodes one character at pos and moves pos past it. A malformed sequence
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut
// short) gives nothing and moves pos past its first byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// What a terminal without UTF-8 shows: a line-drawing character where the
// glyph is one (double lines and blocks drawn as the single forms), else a
// printable ASCII character.
enum class LineGlyph : std::uint8_t {
  None,
  Horizontal,
  Vertical,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  TeeRight,  // ├: a vertical line with a branch to the right
  TeeLeft,   // ┤
  TeeDown,   // ┬
  TeeUp,     // ┴
  Cross,
  Block,
  Shade,
  Bullet,
  Degree,
  PlusMinus,
  LessEqual,
  GreaterEqual,
  Pi,
  NotEqual,
  Pound,
  Diamond,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
};

struct AsciiGlyph {
  LineGlyph line = LineGlyph::None;  // when not None, the terminal's line drawing
  char ascii = ' ';                  // otherwise, or where the terminal lacks it
};

AsciiGlyph Cp437ToAscii(std::uint8_t code);

}  // namespace vorn
