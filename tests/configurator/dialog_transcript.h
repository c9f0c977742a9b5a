// SPDX-License-Identifier: MIT
// What the user was shown, dialog by dialog, read back from the snapshots a
// SnapshotConsole takes at every wait for a key: message boxes with their
// text, input boxes with prompt, field contents and width, work-box pauses.
// A test compares the whole conversation of a command in one vector.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "vornedit_test_support.h"

namespace vorn::testing {

inline constexpr char kBoxCorner = '\xDA';
inline constexpr char kBoxSide = '\xB3';

// "input: " + prompt + blank + the field's cells + "|" where the field ends.
inline std::string Input(const std::string& prompt, const std::string& shownDefault,
                         std::size_t width) {
  return "input: " + prompt + " " +
         PadTo(shownDefault.substr(0, std::min(width, shownDefault.size())), width) + "|";
}
inline std::string Message(const std::string& text) { return "message: " + text; }
inline const std::string kPause = "pause";

// The text between a box row's left edge and its right edge (the last side
// bar), with the blank column on either side taken off.
inline std::string BoxText(const std::string& row) {
  const std::size_t right = row.rfind(kBoxSide);
  if (right == std::string::npos || right < 3) return "?";
  return row.substr(2, right - 3);
}

// One entry per dialog. An input box shows the field as it was when the box
// first waited, its cursor on the field's first cell; the later waits of the
// same wide field while the user types belong to the same entry. Every wait
// of a one-cell question is its own ask.
inline std::vector<std::string> Transcript(const std::vector<Snapshot>& shots) {
  std::vector<std::string> entries;
  std::string openPrompt;  // of the wide input box the last shot showed
  std::size_t openRight = 0;
  for (const Snapshot& shot : shots) {
    const std::string& row15 = shot.Row(15);
    if (shot.Row(11)[0] == kBoxCorner) {
      entries.push_back(Message(BoxText(shot.Row(12))));
      openPrompt.clear();
    } else if (shot.Row(14)[0] == kBoxCorner) {
      const std::size_t right = row15.rfind(kBoxSide);
      const bool same = !openPrompt.empty() && right == openRight &&
                        row15.compare(2, openPrompt.size(), openPrompt) == 0;
      if (same) continue;
      // The cursor stands on the first cell: the prompt ends two columns before it.
      const auto cell = static_cast<std::size_t>(shot.cursorCol - 1);
      const std::string prompt = row15.substr(2, cell - 3);
      entries.push_back("input: " + BoxText(row15) + "|");
      const bool oneCell = right == cell + 2;
      openPrompt = oneCell ? std::string() : prompt + " ";
      openRight = right;
    } else if (shot.Row(11)[1] == kBoxCorner) {
      entries.push_back(kPause);
      openPrompt.clear();
    } else {
      entries.push_back("?");
      openPrompt.clear();
    }
  }
  return entries;
}

}  // namespace vorn::testing
