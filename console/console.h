// The console the configurator talks to: a Screen to draw into, a keyboard
// and a speaker. TerminalConsole shows the Screen in a real terminal whenever
// input is awaited; ScriptedConsole feeds keys from a queue for tests.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace vorn {

class Console {
 public:
  virtual ~Console() = default;

  virtual Screen& screen() = 0;

  // Blocking read of one key (the Screen is shown first). An extended key
  // gives keys::kExtended, and its scan code on the next read.
  virtual std::uint8_t ReadKey() = 0;

  // Whether a key has been typed and not yet read.
  virtual bool KeyWaiting() = 0;

  // A tone of the given frequency for the given time.
  virtual void Sound(int frequencyHz, int milliseconds) = 0;
};

}  // namespace vorn
