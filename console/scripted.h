// SPDX-License-Identifier: MIT
// A console for tests: keys come from a script, the Screen is kept for
// reading, tones are recorded. Each Press is one keystroke that arrives when
// the program next waits for a key; TypeAhead keys are already waiting. A
// mouse event and the break are keystrokes too. The terminal around it can
// change size as a real one does: the Screen keeps the size it started with,
// and while the terminal is too small no key is read but the two that quit.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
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
  explicit ScriptedConsole(int cols = 80, int rows = 25)
      : screen_(cols, rows), terminalCols_(cols), terminalRows_(rows) {}

  // One keystroke each: an ordinary code, an extended key's scan code, every
  // byte of text as its own keystroke, Ctrl-Break, a mouse event.
  ScriptedConsole& Press(std::uint8_t code);
  ScriptedConsole& PressExtended(std::uint8_t scanCode);
  ScriptedConsole& Type(std::string_view text);
  ScriptedConsole& PressBreak();
  ScriptedConsole& PressMouse(const MouseEvent& event);
  ScriptedConsole& Click(int col, int row) { return PressMouse({MouseKind::Click, col, row}); }
  // The terminal takes this size when the script reaches this step.
  ScriptedConsole& PressResize(int cols, int rows);
  // Keys typed before the program looks: waiting at the next KeyWaiting.
  ScriptedConsole& TypeAhead(std::string_view codes);

  // Called each time the program waits for a key, before the key is taken
  // (also for a key that is then dropped because the terminal is too small):
  // a test looks at the screen and the program there, and may script the
  // next keys.
  void SetStepHook(std::function<void()> hook) { stepHook_ = std::move(hook); }

  // The terminal's size now; the Screen's stays as it started.
  void Resize(int cols, int rows);
  int TerminalCols() const { return terminalCols_; }
  int TerminalRows() const { return terminalRows_; }
  bool TooSmall() const { return TerminalTooSmall(terminalCols_, terminalRows_); }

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
  bool KeyArrived() override { return !typedAhead_.empty() && !TooSmall(); }

 private:
  struct Step {
    KeyValue key;
    int cols = 0;  // a resize to cols x rows when not 0
    int rows = 0;
  };

  Screen screen_;
  int terminalCols_;
  int terminalRows_;
  std::deque<Step> script_;
  std::deque<KeyValue> typedAhead_;  // in the keyboard buffer already
  std::vector<std::pair<int, int>> sounds_;
  std::function<void()> stepHook_;
  bool showsMarks_ = true;
};

}  // namespace vorn
