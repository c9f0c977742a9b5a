// SPDX-License-Identifier: MIT
// Keys as a terminal reports them, turned into the keys a DOS program reads:
// an ordinary code or an extended key's BIOS scan code, one KeyValue each. The terminal
// backend names each key its terminal library recognises as a TerminalKey and
// feeds everything it reads to a KeyParser; the rules for what the library
// leaves undecoded (Esc, Alt, unknown sequences) live here, with no terminal,
// so they are tested by feeding events. The library decodes mouse reports
// itself; the backend names what each one says as a MouseReport, and here it
// becomes a mouse event or nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"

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

// An ordinary key (Backspace, Enter) or an extended one.
KeyValue DecodeTerminalKey(TerminalKey key);

// A typed character: control codes as they are (DEL is Backspace, LF is
// Ctrl-J), anything else its code through codeOf; a character the page lacks,
// or any where codeOf is empty, gives no key.
std::optional<KeyValue> DecodeTypedCharacter(char32_t ch, const TypedCharacterCode& codeOf);

// Function key n as a terminal numbers them: 1..10 are F1..F10, 13..22 are
// Shift+F1..F10 (the xterm convention that tmux follows too).
TerminalKey FunctionKey(int number);

// What a mouse report from the terminal library says happened.
enum class MouseAction : std::uint8_t {
  LeftPressed,  // the main button went down
  WheelUp,
  WheelDown,
  Other,  // a release, another button, a motion: nothing the program acts on
};

struct MouseReport {
  MouseAction action = MouseAction::Other;
  int x = 0;  // the cell, counted from 0 as the library counts
  int y = 0;
};

// A press of the main button is a click, whatever modifier is held; the
// wheel is the wheel; anything else, and a cell off the screen's top or
// left, is no event.
bool DecodeMouseReport(const MouseReport& report, MouseEvent& event);

// One thing read from the terminal library.
struct KeyEvent {
  enum class Kind : std::uint8_t {
    Character,    // a character it did not take as part of a key: ch
    Key,          // a key it recognised: key
    Mouse,        // a mouse report it decoded: mouse
    NoMoreInput,  // nothing more has arrived for now
  };
  Kind kind = Kind::NoMoreInput;
  char32_t ch = 0;
  TerminalKey key = TerminalKey::Other;
  MouseReport mouse{};

  static KeyEvent Character(char32_t c) { return {Kind::Character, c, TerminalKey::Other, {}}; }
  static KeyEvent Key(TerminalKey k) { return {Kind::Key, 0, k, {}}; }
  static KeyEvent Mouse(const MouseReport& m) { return {Kind::Mouse, 0, TerminalKey::Other, m}; }
  static KeyEvent NoMoreInput() { return {}; }
};

// What the events fed so far gave: the keys and mouse events in order.
struct DecodedInput {
  std::vector<KeyValue> keys;
  int lacking = 0;  // typed characters that the display code page lacks (the backend beeps)
  void clear() {
    keys.clear();
    lacking = 0;
  }
};

enum class FeedResult : std::uint8_t {
  Taken,
  ReadAgain,  // the character ended what was open and was not used: the terminal
              // library is to read it again, as it may begin a key the library knows
};

// What the terminal library hands back undecoded:
// - Esc alone (nothing more has arrived) is the Esc key;
// - Esc and a printable character is what a terminal sends for Alt and that
//   character (Alt+Space included): one key with no meaning, as an Alt
//   combination is on the PC keyboard;
// - Esc and [ or O opens a control sequence the library did not know; it
//   runs to its final byte (0x40..0x7E), or ends after 32 more characters or
//   where input stops for now; one that reached its final byte and is a
//   common encoding of Home, End, Ins, Del, PgUp, PgDn or F1 to F5 (such as
//   Esc [ 1 ~ from tmux, or the Linux console's Esc [ [ A, whose second [ is
//   no final byte) is that key, any other is one key with no meaning;
// - Esc and a control character, or a key or mouse report the library
//   recognised, is Esc and then that character, key or report.
// Keys the library recognised, mouse reports and other characters decode on
// their own; a report in the middle of an unknown sequence ends it.
class KeyParser {
 public:
  // Typed characters become their codes through codeOf.
  explicit KeyParser(TypedCharacterCode codeOf) : codeOf_(std::move(codeOf)) {}

  // Appends the key (or mouse event) of every keystroke that the event
  // completes.
  FeedResult Feed(const KeyEvent& event, DecodedInput& out);

  // An Esc or a sequence is open. The backend then reads on without waiting
  // and feeds NoMoreInput when nothing more has arrived.
  bool Open() const { return state_ != State::Ground; }

 private:
  enum class State : std::uint8_t { Ground, Escape, Sequence };

  FeedResult FeedEscape(const KeyEvent& event, DecodedInput& out);
  FeedResult FeedSequence(const KeyEvent& event, DecodedInput& out);

  TypedCharacterCode codeOf_;
  State state_ = State::Ground;
  int sequenceLength_ = 0;   // characters of the open sequence after Esc [
  std::u32string sequence_;  // the open sequence as far as it has come, after the Esc
};

}  // namespace vorn
