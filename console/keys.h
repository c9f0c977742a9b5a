// SPDX-License-Identifier: MIT
// Key codes as the configurator reads them: an ordinary key is its code page
// 437 code (KeyValue::Character); an extended key is its BIOS scan code
// (KeyValue::Extended). Just soft codes: the terminal backend maps real keys
// onto them.
#pragma once

#include <cstdint>

namespace vorn::keys {

// Ordinary codes.
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;

// Scan codes.
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF4 = 0x3E;
inline constexpr std::uint8_t kF5 = 0x3F;
inline constexpr std::uint8_t kF6 = 0x40;
inline constexpr std::uint8_t kF7 = 0x41;
inline constexpr std::uint8_t kF8 = 0x42;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kShiftF1 = 0x54;
inline constexpr std::uint8_t kShiftF2 = 0x55;
inline constexpr std::uint8_t kShiftF3 = 0x56;
inline constexpr std::uint8_t kShiftF4 = 0x57;
inline constexpr std::uint8_t kShiftF5 = 0x58;
inline constexpr std::uint8_t kShiftF6 = 0x59;
inline constexpr std::uint8_t kShiftF7 = 0x5A;
inline constexpr std::uint8_t kShiftF8 = 0x5B;
inline constexpr std::uint8_t kShiftF9 = 0x5C;
inline constexpr std::uint8_t kShiftF10 = 0x5D;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlHome = 0x77;
// No BIOS key has this one.
inline constexpr std::uint8_t kUnknown = 0xFF;  // a key or sequence with no meaning

}  // namespace vorn::keys
