// SPDX-License-Identifier: MIT
// The stand-ins a terminal without UTF-8 shows, keyed by the glyph.
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Checks the two fallbacks for a glyph on a terminal without UTF-8: GlyphToAscii gives a line kind
// together with a plain ASCII character, and AlternateCharsetLetter turns such a kind into a
// letter of the alternate character set. The first test goes through a table of glyphs, the second
// through the kinds by number.
TEST(GlyphToAsciiTest, StandIns) {
  struct Case {
    const char* name;
    char32_t glyph;
    // None where the glyph has no line kind; the ASCII character is expected either way, so £
    // gives both Pound and 'L'.
    LineGlyph line;
    char ascii;
  };
  using L = LineGlyph;
  constexpr Case kCases[] = {
      {"a letter", U'A', L::None, 'A'},
      {"space", U' ', L::None, ' '},
      {"tilde, the last of ASCII", U'~', L::None, '~'},
      {"blank code 0", 0, L::None, ' '},
      {"no-break space", U'\u00A0', L::None, ' '},
      {"single line", U'─', L::Horizontal, '-'},
      {"double line", U'═', L::Horizontal, '-'},
      {"double vertical", U'║', L::Vertical, '|'},
      {"single corner", U'┌', L::UpperLeft, '+'},
      {"double corner", U'╝', L::LowerRight, '+'},
      {"mixed corner", U'╒', L::UpperLeft, '+'},
      {"mixed tee", U'╟', L::TeeRight, '+'},
      {"cross", U'╬', L::Cross, '+'},
      {"full block", U'█', L::Block, '#'},
      {"small square", U'■', L::Block, '#'},
      {"shade", U'▒', L::Shade, '#'},
      {"bullet", U'•', L::Bullet, 'o'},
      {"pound, a marked letter too", U'£', L::Pound, 'L'},
      {"arrow", U'←', L::ArrowLeft, '<'},
      {"triangle", U'▲', L::ArrowUp, '^'},
      {"a umlaut", U'ä', L::None, 'a'},
      {"O umlaut", U'Ö', L::None, 'O'},
      {"the last marked glyph", U'»', L::None, '>'},
      {"sharp s", U'ß', L::None, 'B'},
      {"smiley", U'☺', L::None, '?'},
      {"a letter of another script", U'Ж', L::None, '?'},
      {"a control character", U'\u001B', L::None, '?'},
      {"DEL", U'\u007F', L::None, '?'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const AsciiGlyph glyph = GlyphToAscii(c.glyph);
    EXPECT_EQ(glyph.line, c.line);
    EXPECT_EQ(glyph.ascii, c.ascii);
  }
}

TEST(GlyphToAsciiTest, EveryLineGlyphHasItsAlternateCharsetLetter) {
  // Counts by enumerator value, so a kind added after ArrowDown goes unchecked until this bound
  // moves.
  for (int line = static_cast<int>(LineGlyph::Horizontal);
       line <= static_cast<int>(LineGlyph::ArrowDown); ++line) {
    SCOPED_TRACE(line);
    EXPECT_NE(AlternateCharsetLetter(static_cast<LineGlyph>(line)), 0);
  }
  // 0 means no letter, so the loop has to leave None out.
  EXPECT_EQ(AlternateCharsetLetter(LineGlyph::None), 0);
  // Pins one actual letter, since the loop accepts any nonzero value.
  EXPECT_EQ(AlternateCharsetLetter(LineGlyph::Vertical), 'x');
}

}  // namespace
}  // namespace vorn
