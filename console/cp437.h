// SPDX-License-Identifier: MIT
// Code page 437 as the terminal shows it: each byte's glyph as a Unicode code
// point, the same table read backwards for typed characters, and for a terminal without UTF-8 an
// ASCII stand-in with line drawing; and the glyph table of another display code page built on it.
// Texts everywhere else stay bytes of the code page; only the terminal converts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

// The glyph of a CP437 code. 0 shows blank, so it gives U+0020 like 0x20;
// 0x01-0x1F and 0x7F are the IBM PC graphic glyphs (smiley ... house).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is the character, or nothing where CP437 has none.
// U+0020 gives 0x20 (not 0).
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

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

// The letter that stands for a line glyph in the VT100 alternate character
// set (terminfo's acsc names the terminal's characters by these); 0 for None.
char AlternateCharsetLetter(LineGlyph line);

struct AsciiGlyph {
  LineGlyph line = LineGlyph::None;  // when not None, the terminal's line drawing
  char ascii = ' ';                  // otherwise, or where the terminal lacks it
};

AsciiGlyph Cp437ToAscii(std::uint8_t code);

// The stand-in for any glyph: that of its code page 437 code, '?' where code
// page 437 has none.
AsciiGlyph GlyphToAscii(char32_t glyph);

// The glyphs of a display code page as the terminal shows them. Codes 0 to
// 127 are code page 437's (the PC's screen font for the control codes and
// 0x7F, ASCII between: the same in every DOS code page); 128 to 255 are the
// page's own characters, and a code the page leaves undefined shows its code
// page 437 glyph. Read backwards it gives the code of a typed character: the
// page's own code where it has the character, else a code below 128 showing
// it; a character neither has, nor one shown only in place of an undefined
// code, has no code.
struct GlyphTable {
  std::array<char32_t, 256> glyphs{};                      // what each code shows
  std::vector<std::pair<char32_t, std::uint8_t>> reverse;  // character -> code, by character
};

// characters: the character of each code of the page, 0 where undefined; the
// entries below 128 are not read.
GlyphTable MakeGlyphTable(const std::array<char32_t, 256>& characters);

// Code page 437's own table.
const GlyphTable& Cp437Glyphs();

inline char32_t GlyphOf(const GlyphTable& table, std::uint8_t code) { return table.glyphs[code]; }

// The code a typed character enters, or nothing where the page lacks it.
// U+0020 gives 0x20 (not 0).
std::optional<std::uint8_t> CodeOfGlyph(const GlyphTable& table, char32_t ch);

}  // namespace vorn
