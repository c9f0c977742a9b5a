// SPDX-License-Identifier: MIT
// What the codes of the Screen look like and which code a typed character
// enters. The program gives both (from its code pages); the console only
// shows the one and asks the other, and knows no code page itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace vorn {

// The code a typed character (a glyph, never a control character) enters in
// the display code page; nothing where the page lacks it.
using TypedCharacterCode = std::function<std::optional<std::uint8_t>(char32_t)>;

struct DisplayGlyphs {
  std::array<char32_t, 256> glyphs{};       // what each code shows; 0 shows blank
  std::array<char32_t, 256> frameGlyphs{};  // what each code shows in a frame cell
  TypedCharacterCode codeOfTyped;           // empty: no typed character enters a code
};

}  // namespace vorn
