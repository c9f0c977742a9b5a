// SPDX-License-Identifier: MIT
// What the terminal is given for the display code page: the glyph each code
// shows, the frames' own glyphs, and the code a typed character enters; all
// of it from core's code pages.
#pragma once

#include "console/glyphs.h"
#include "core/code_page.h"

namespace vorn {

// The grid, the names and the texts in page's glyphs; the frames in code page
// 437's, whatever the page (in some pages the codes of the mixed single and
// double corners are letters).
DisplayGlyphs DisplayGlyphsOf(const CodePage& page);

}  // namespace vorn
