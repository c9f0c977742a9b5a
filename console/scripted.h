// SPDX-License-Identifier: MIT
// A console for tests: keys come from a script, the Screen is kept for
// reading, tones are recorded. Each Press is one keystroke that arrives when
// the program next waits for a key; TypeAhead keys are already waiting. A
// mouse event and the break are keystrokes too.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"

namespace vorn {

// Thrown by ReadKey when the script has no key left, so that a test that
// waits for a key it never gave fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted console: no key left") {}
};

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(int cols = 80, int rows = 25) : screen_(cols, rows) {}

  // One keystroke each: an ordinary code, an extended key's scan code, every
  // byte of text as its own keystroke, Ctrl-Break, a mouse event.
  ScriptedConsole& Press(std::uint8_t code);
  ScriptedConsole& PressExtended(std::uint8_t scanCode);
  ScriptedConsole& Type(std::string_view text);
  ScriptedConsole& PressBreak();
  ScriptedConsole& PressMouse(const MouseEvent& event);
  ScriptedConsole& Click(int col, int row) { return PressMouse({MouseKind::Click, col, row}); }
  // Keys typed before the program looks: waiting at the next KeyWaiting.
  ScriptedConsole& TypeAhead(std::string_view codes);

  Screen& screen() override { return screen_; }
  // A console whose marked cells do not stand out, as a terminal without
  // reverse video.
  void SetShowsMarks(bool shows) { showsMarks_ = shows; }
  bool ShowsMarks() const override { return showsMarks_; }
  void Sound(int frequencyHz, int milliseconds) override;

  std::size_t KeystrokesLeft() const { return script_.size(); }
  int Beeps() const { return static_cast<int>(sounds_.size()); }
  const std::vector<std::pair<int, int>>& Sounds() const { return sounds_; }
  // Rows as text, trailing blanks kept; codes as stored (CP437 bytes).
  std::string Row(int row) const { return screen_.RowText(row); }

 protected:
  KeyValue NextKey() override;
  bool KeyArrived() override { return !typedAhead_.empty(); }

 private:
  Screen screen_;
  std::deque<KeyValue> script_;
  std::deque<KeyValue> typedAhead_;  // in the keyboard buffer already
  std::vector<std::pair<int, int>> sounds_;
  bool showsMarks_ = true;
};

}  // namespace vorn
