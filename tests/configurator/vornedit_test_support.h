// SPDX-License-Identifier: MIT
// Helpers for the configurator's tests: a scripted console that keeps a copy
// of the screen each time the program waits for a key (dialogs clear their
// rows when they end, so their look is only seen while they wait) and keys as
// data; the temporary directory and the image builder are the shared ones.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "configurator/dialogs.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "tests/support/images.h"
#include "tests/support/temp_dir.h"

namespace vorn {

// How gtest shows a dialog's end in a failure.
inline void PrintTo(DialogEnd end, std::ostream* out) {
  *out << (end == DialogEnd::Entered     ? "Entered"
           : end == DialogEnd::Cancelled ? "Cancelled"
                                         : "Broken");
}
inline void PrintTo(const LineInput& input, std::ostream* out) {
  PrintTo(input.end, out);
  if (input.Entered()) *out << " \"" << input.text << "\"";
}

}  // namespace vorn

namespace vorn::testing {

// The ends of a line input, for tables of cases.
inline LineInput Entered(std::string text) { return {DialogEnd::Entered, std::move(text)}; }
inline const LineInput kCancelled{DialogEnd::Cancelled, {}};
inline const LineInput kBroken{DialogEnd::Broken, {}};

struct Snapshot {
  std::vector<std::string> rows;  // rows[r - 1] is screen row r
  int cursorCol = 0;
  int cursorRow = 0;
  CursorShape cursorShape = CursorShape::Normal;
  const std::string& Row(int row) const { return rows[static_cast<std::size_t>(row - 1)]; }
  // Columns first..last (1-based, inclusive) of a row.
  std::string Cells(int row, int first, int last) const {
    return Row(row).substr(static_cast<std::size_t>(first - 1),
                           static_cast<std::size_t>(last - first + 1));
  }
};

class SnapshotConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;

  KeyValue NextKey() override {
    // A key typed ahead is no new wait for the user.
    if (!KeyArrived()) {
      Snapshot shot;
      for (int row = 1; row <= screen().Rows(); ++row) shot.rows.push_back(Row(row));
      shot.cursorCol = screen().CursorCol();
      shot.cursorRow = screen().CursorRow();
      shot.cursorShape = screen().CursorShape();
      shots.push_back(std::move(shot));
    }
    return ScriptedConsole::NextKey();
  }

  std::vector<Snapshot> shots;  // one for each wait for a key, in order
};

// Keystrokes as data, for tables of cases; a mouse event is one too.
struct Key {
  std::uint8_t code;
  bool extended = false;
  bool isBreak = false;
  bool isMouse = false;
  MouseEvent mouse{};
};
inline Key K(std::uint8_t code) { return Key{code}; }
inline Key X(std::uint8_t scanCode) { return Key{scanCode, true}; }
inline Key M(MouseKind kind, int col, int row) {
  return Key{0, false, false, true, MouseEvent{kind, col, row}};
}
inline Key Click(int col, int row) { return M(MouseKind::Click, col, row); }
inline Key BreakKey() { return Key{0, false, true}; }

inline void Script(ScriptedConsole& console, const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    if (key.isBreak) {
      console.PressBreak();
    } else if (key.isMouse) {
      console.PressMouse(key.mouse);
    } else if (key.extended) {
      console.PressExtended(key.code);
    } else {
      console.Press(key.code);
    }
  }
}
inline std::vector<Key> T(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(K(static_cast<std::uint8_t>(c)));
  return keys;
}
inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Box characters as they stand in the cells.
inline std::string Repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}
inline std::string PadTo(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace vorn::testing
