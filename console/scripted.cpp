// SPDX-License-Identifier: MIT
// The scripted console: keystrokes from a queue, the Screen kept for reading,
// tones recorded. A keystroke arrives only when the program reads a key, so
// a dialog that throws away waiting keys before it reads keeps the script.
#include "console/scripted.h"

namespace vorn {

ScriptedConsole& ScriptedConsole::Press(std::uint8_t code) {
  script_.push_back(KeyValue::Character(code));
  return *this;
}

ScriptedConsole& ScriptedConsole::PressExtended(std::uint8_t scanCode) {
  script_.push_back(KeyValue::Extended(scanCode));
  return *this;
}

ScriptedConsole& ScriptedConsole::Type(std::string_view text) {
  for (char c : text) Press(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedConsole& ScriptedConsole::PressBreak() {
  script_.push_back(KeyValue::Break());
  return *this;
}

ScriptedConsole& ScriptedConsole::PressMouse(const MouseEvent& event) {
  script_.push_back(KeyValue::Mouse(event));
  return *this;
}

// The codes are in the keyboard buffer at once, behind anything already there.
ScriptedConsole& ScriptedConsole::TypeAhead(std::string_view codes) {
  for (char c : codes) typedAhead_.push_back(KeyValue::Character(static_cast<std::uint8_t>(c)));
  return *this;
}

KeyValue ScriptedConsole::NextKey() {
  std::deque<KeyValue>& from = typedAhead_.empty() ? script_ : typedAhead_;
  if (from.empty()) throw ScriptExhausted();
  const KeyValue key = from.front();
  from.pop_front();
  return key;
}

void ScriptedConsole::Sound(int frequencyHz, int milliseconds) {
  sounds_.emplace_back(frequencyHz, milliseconds);
}

}  // namespace vorn
