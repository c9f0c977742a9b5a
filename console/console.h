// SPDX-License-Identifier: MIT
// The console the configurator talks to: a Screen to draw into, a keyboard
// and a speaker. TerminalConsole shows the Screen in a real terminal whenever
// input is awaited; ScriptedConsole feeds keys from a queue for tests.
// Every read gives one KeyValue: a character, an extended key, a mouse event
// or the break. The break is the same in every console: from the read that
// gives it on, every read gives it again and no key waits, so that a dialog
// that asks again on a key it does not take cannot wait for ever; each
// dialog then says it was broken, and every command unwinds by that.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "console/screen.h"

namespace vorn {

enum class MouseKind : std::uint8_t {
  Click,      // the main button pressed
  WheelUp,    // the wheel turned away from the user
  WheelDown,  // the wheel turned towards the user
};

struct MouseEvent {
  MouseKind kind = MouseKind::Click;
  int col = 0;  // the screen cell, counted from 1
  int row = 0;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// One key as the program reads it.
struct KeyValue {
  enum class Kind : std::uint8_t {
    Character,  // code: the character's code in the display code page (or a control code)
    Extended,   // code: the extended key's BIOS scan code (keys.h)
    Mouse,      // mouse: the event
    Break,      // Ctrl-Break: the run is to end
  };
  Kind kind = Kind::Character;
  std::uint8_t code = 0;
  MouseEvent mouse{};

  static constexpr KeyValue Character(std::uint8_t c) { return {Kind::Character, c, {}}; }
  static constexpr KeyValue Extended(std::uint8_t scanCode) {
    return {Kind::Extended, scanCode, {}};
  }
  static constexpr KeyValue Mouse(const MouseEvent& event) { return {Kind::Mouse, 0, event}; }
  static constexpr KeyValue Break() { return {Kind::Break, 0, {}}; }

  bool IsCharacter(std::uint8_t c) const { return kind == Kind::Character && code == c; }
  bool IsExtended(std::uint8_t scanCode) const {
    return kind == Kind::Extended && code == scanCode;
  }
  friend bool operator==(const KeyValue&, const KeyValue&) = default;
};

class Console {
 public:
  virtual ~Console() = default;

  virtual Screen& screen() = 0;

  // Blocking read of one key (the Screen is shown first); the break once it
  // has come.
  KeyValue ReadKey() {
    if (broken_) return KeyValue::Break();
    const KeyValue key = NextKey();
    broken_ = key.kind == KeyValue::Kind::Break;
    return key;
  }

  // Whether a key (or the break) has come and not yet been read; never after the break.
  bool KeyWaiting() { return !broken_ && KeyArrived(); }

  // The break has been read.
  bool Broken() const { return broken_; }

  // A tone of the given frequency for the given time.
  virtual void Sound(int frequencyHz, int milliseconds) = 0;

  // The words of the notice that a terminal too small for the program shows
  // in place of its screen, asked each time the notice is drawn, from the
  // terminal's size and the smallest size the program takes. The program
  // knows what a quit there does and says it; the console only shows the
  // text. Without one: a plain notice of the sizes and the quit key.
  using TooSmallNotice =
      std::function<std::string(int cols, int rows, int neededCols, int neededRows)>;
  void SetTooSmallNotice(TooSmallNotice notice) { tooSmallNotice_ = std::move(notice); }
  std::string TooSmallText(int cols, int rows, int neededCols, int neededRows) const {
    if (tooSmallNotice_) return tooSmallNotice_(cols, rows, neededCols, neededRows);
    return "Terminal is " + std::to_string(cols) + "x" + std::to_string(rows) + "; " +
           std::to_string(neededCols) + "x" + std::to_string(neededRows) +
           " needed. Resize, or press Ctrl-C to quit.";
  }

 protected:
  // What each console does for ReadKey and KeyWaiting before the break.
  virtual KeyValue NextKey() = 0;
  virtual bool KeyArrived() = 0;

 private:
  bool broken_ = false;
  TooSmallNotice tooSmallNotice_;
};

}  // namespace vorn
