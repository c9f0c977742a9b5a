// SPDX-License-Identifier: MIT
// The console the configurator talks to: a Screen to draw into, a keyboard
// and a speaker. TerminalConsole shows the Screen in a real terminal whenever
// input is awaited; ScriptedConsole feeds keys from a queue for tests.
// A mouse event reads as an extended key (keys::kMouse) whose cell and kind
// the console keeps until the next one.
#pragma once

#include <cstdint>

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

class Console {
 public:
  virtual ~Console() = default;

  virtual Screen& screen() = 0;

  // Blocking read of one key (the Screen is shown first). An extended key
  // gives keys::kExtended, and its scan code on the next read.
  virtual std::uint8_t ReadKey() = 0;

  // Whether a key has been typed and not yet read.
  virtual bool KeyWaiting() = 0;

  // The mouse event that the keys::kMouse read last stood for. A console
  // without a mouse never gives keys::kMouse.
  virtual MouseEvent LastMouse() const { return {}; }

  // A tone of the given frequency for the given time.
  virtual void Sound(int frequencyHz, int milliseconds) = 0;
};

}  // namespace vorn
