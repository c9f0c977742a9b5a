// SPDX-License-Identifier: MIT
// What a terminal without UTF-8 shows in place of a glyph: the terminal's own
// line drawing where the glyph is a line or a block, else a printable ASCII
// character. The glyphs themselves are the program's to give (a Screen cell
// holds a code, the program says what each code shows); this file knows only
// the characters, never a code page.
#pragma once

#include <cstdint>

namespace vorn {

// A line-drawing character of the terminal (double lines and blocks are drawn
// as the single forms).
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

// The stand-in for a glyph: printable ASCII as itself, U+0000 and the
// no-break space blank, a line or block its line glyph, a letter with a mark
// the letter without it, a few symbols a look-alike; '?' for any other.
AsciiGlyph GlyphToAscii(char32_t glyph);

}  // namespace vorn
