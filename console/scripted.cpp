// SPDX-License-Identifier: MIT
// The scripted console: keystrokes from a queue, the Screen kept for reading,
// tones recorded. A keystroke arrives only when the program reads a key, so
// a dialog that throws away waiting keys before it reads keeps the script.
#include "console/scripted.h"

#include "console/keys.h"

namespace vorn {

ScriptedConsole& ScriptedConsole::Press(std::uint8_t code) {
  script_.push_back(Keystroke{{code}, false, {}});
  return *this;
}

ScriptedConsole& ScriptedConsole::PressExtended(std::uint8_t scanCode) {
  script_.push_back(Keystroke{{keys::kExtended, scanCode}, false, {}});
  return *this;
}

ScriptedConsole& ScriptedConsole::Type(std::string_view text) {
  for (char c : text) Press(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedConsole& ScriptedConsole::PressBreak() {
  script_.push_back(Keystroke{{}, true, {}});
  return *this;
}

ScriptedConsole& ScriptedConsole::PressMouse(const MouseEvent& event) {
  script_.push_back(Keystroke{{keys::kExtended, keys::kMouse}, false, event});
  return *this;
}

// The codes are in the keyboard buffer at once, behind anything already there.
ScriptedConsole& ScriptedConsole::TypeAhead(std::string_view codes) {
  for (char c : codes) pending_.push_back(static_cast<std::uint8_t>(c));
  return *this;
}

std::uint8_t ScriptedConsole::ReadKey() {
  if (pending_.empty()) {
    if (script_.empty()) throw ScriptExhausted();
    Keystroke next = std::move(script_.front());
    script_.pop_front();
    if (next.isBreak) throw ScriptedBreak();
    if (next.codes.size() == 2 && next.codes[1] == keys::kMouse) lastMouse_ = next.mouse;
    pending_.assign(next.codes.begin(), next.codes.end());
  }
  std::uint8_t code = pending_.front();
  pending_.pop_front();
  return code;
}

bool ScriptedConsole::KeyWaiting() { return !pending_.empty(); }

void ScriptedConsole::Sound(int frequencyHz, int milliseconds) {
  sounds_.emplace_back(frequencyHz, milliseconds);
}

}  // namespace vorn
