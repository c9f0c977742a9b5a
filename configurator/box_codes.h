// SPDX-License-Identifier: MIT
// The code page 437 codes the configurator's frames are drawn with: the
// single box of the dialogs, the grid's box of double sides and single
// lines, and the double box of the key help.
#pragma once

#include <cstdint>

namespace vorn::box {

// Single lines.
inline constexpr std::uint8_t kHorizontal = 0xC4;   // ─
inline constexpr std::uint8_t kVertical = 0xB3;     // │
inline constexpr std::uint8_t kTopLeft = 0xDA;      // ┌
inline constexpr std::uint8_t kTopRight = 0xBF;     // ┐
inline constexpr std::uint8_t kBottomLeft = 0xC0;   // └
inline constexpr std::uint8_t kBottomRight = 0xD9;  // ┘

// Double lines.
inline constexpr std::uint8_t kDoubleHorizontal = 0xCD;   // ═
inline constexpr std::uint8_t kDoubleVertical = 0xBA;     // ║
inline constexpr std::uint8_t kDoubleTopLeft = 0xC9;      // ╔
inline constexpr std::uint8_t kDoubleTopRight = 0xBB;     // ╗
inline constexpr std::uint8_t kDoubleBottomLeft = 0xC8;   // ╚
inline constexpr std::uint8_t kDoubleBottomRight = 0xBC;  // ╝

// Double sides meeting single lines.
inline constexpr std::uint8_t kDoubleSideTopLeft = 0xD6;      // ╓
inline constexpr std::uint8_t kDoubleSideTopRight = 0xB7;     // ╖
inline constexpr std::uint8_t kDoubleSideTeeRight = 0xC7;     // ╟
inline constexpr std::uint8_t kDoubleSideTeeLeft = 0xB6;      // ╢
inline constexpr std::uint8_t kDoubleSideBottomLeft = 0xD3;   // ╙
inline constexpr std::uint8_t kDoubleSideBottomRight = 0xBD;  // ╜

}  // namespace vorn::box
