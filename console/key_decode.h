// Keys as a terminal reports them, turned into the codes a DOS program reads:
// an ordinary code, or kExtended followed by a BIOS scan code. The terminal
// backend names each key it recognises as a TerminalKey; everything here is
// a plain lookup, so it is tested without a terminal.
#pragma once

#include <array>
#include <cstdint>

namespace vorn {

enum class TerminalKey : std::uint8_t {
  Backspace,
  Enter,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  ShiftF1,
  ShiftF2,
  ShiftF3,
  ShiftF4,
  ShiftF5,
  ShiftF6,
  ShiftF7,
  ShiftF8,
  ShiftF9,
  ShiftF10,
  Home,
  End,
  PgUp,
  PgDn,
  Up,
  Down,
  Left,
  Right,
  Ins,
  Del,
  CtrlLeft,
  CtrlRight,
  CtrlHome,
  CtrlEnd,
  Other,  // a key or escape sequence with no meaning here
};

// The codes one keystroke gives: none (ignored), one ordinary code, or
// kExtended and a scan code.
struct KeyCodes {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 2> codes{};
  friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

KeyCodes DecodeTerminalKey(TerminalKey key);

// A typed character: control codes as they are (DEL is Backspace, LF is
// Ctrl-J), anything else its CP437 code; a character CP437 lacks is ignored.
KeyCodes DecodeTypedCharacter(char32_t ch);

// Function key n as a terminal numbers them: 1..10 are F1..F10, 13..22 are
// Shift+F1..F10 (the xterm convention that tmux follows too).
TerminalKey FunctionKey(int number);

}  // namespace vorn
