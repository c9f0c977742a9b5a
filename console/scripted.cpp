// SPDX-License-Identifier: MIT
// The scripted console: keystrokes from a queue, the Screen kept for reading,
// tones recorded. A keystroke arrives only when the program reads a key, so
// a dialog that throws away waiting keys before it reads keeps the script.
#include "console/scripted.h"

namespace vorn {

ScriptedConsole& ScriptedConsole::Press(std::uint8_t code) {
  script_.push_back({KeyValue::Character(code)});
  return *this;
}

ScriptedConsole& ScriptedConsole::PressExtended(std::uint8_t scanCode) {
  script_.push_back({KeyValue::Extended(scanCode)});
  return *this;
}

ScriptedConsole& ScriptedConsole::Type(std::string_view text) {
  for (char c : text) Press(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedConsole& ScriptedConsole::PressBreak() {
  script_.push_back({KeyValue::Break()});
  return *this;
}

ScriptedConsole& ScriptedConsole::PressMouse(const MouseEvent& event) {
  script_.push_back({KeyValue::Mouse(event)});
  return *this;
}

ScriptedConsole& ScriptedConsole::PressResize(int cols, int rows) {
  script_.push_back({KeyValue{}, cols, rows});
  return *this;
}

// The codes are in the keyboard buffer at once, behind anything already there.
ScriptedConsole& ScriptedConsole::TypeAhead(std::string_view codes) {
  for (char c : codes) typedAhead_.push_back(KeyValue::Character(static_cast<std::uint8_t>(c)));
  return *this;
}

void ScriptedConsole::Resize(int cols, int rows) {
  terminalCols_ = cols;
  terminalRows_ = rows;
}

// Keys typed ahead wait while the terminal is too small; scripted ones come
// as the user presses them, and are lost then, as a terminal loses them,
// but for the two that quit, which are the break.
KeyValue ScriptedConsole::NextKey() {
  for (;;) {
    if (stepHook_) stepHook_();
    if (!typedAhead_.empty() && !TooSmall()) {
      const KeyValue key = typedAhead_.front();
      typedAhead_.pop_front();
      return key;
    }
    if (script_.empty()) throw ScriptExhausted();
    const Step step = script_.front();
    script_.pop_front();
    if (step.cols != 0) {
      Resize(step.cols, step.rows);
      continue;
    }
    if (!TooSmall() || step.key.kind == KeyValue::Kind::Break) return step.key;
    if (QuitsTooSmallTerminal(step.key)) return KeyValue::Break();
  }
}

void ScriptedConsole::Sound(int frequencyHz, int milliseconds) {
  sounds_.emplace_back(frequencyHz, milliseconds);
}

}  // namespace vorn
