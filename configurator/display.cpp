// SPDX-License-Identifier: MIT
#include "configurator/display.h"

namespace vorn {

// Bundles the glyph tables with a typed-character lookup that captures its own copy of page, not
// the reference.
DisplayGlyphs DisplayGlyphsOf(const CodePage& page) {
  DisplayGlyphs display;
  display.glyphs = CodePageGlyphs(page);
  display.frameGlyphs = CodePage437Glyphs();
  display.codeOfTyped = [page](char32_t ch) { return CodeOfGlyph(page, ch); };
  return display;
}

}  // namespace vorn
