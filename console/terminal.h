// SPDX-License-Identifier: MIT
// TerminalConsole: the Screen shown in a real terminal through ncursesw, the
// keyboard read from it, the bell for the speaker. It knows nothing of what
// the program draws; it copies cells that changed whenever input is awaited.
// Only terminal.cpp (open, present, cursor, shutdown), terminal_input.cpp
// (reading keys) and terminal_signals.cpp (signals, crash restore) see the
// terminal itself, and only the first two curses.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_decode.h"
#include "console/screen.h"

namespace vorn {

// The smallest terminal the program's screen is laid out on. While the
// terminal is smaller, it shows only the notice below.
inline constexpr int kSmallestTerminalCols = 80;
inline constexpr int kSmallestTerminalRows = 25;
inline constexpr const char* kTerminalTooSmallNotice =
    "Please make the terminal at least 80 columns by 25 rows";

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output: full-screen mode on
  // the alternate screen, raw keys, the signal handlers that stand in for
  // Ctrl-Break and that restore the terminal after a crash. Fails with a
  // message, the terminal untouched, when standard input or output is not a
  // terminal, the terminal type is unknown, or another console is open.
  // With mouse, clicks and the wheel are reported where the terminal can
  // (and the terminal's own selection then needs Shift); without, the mouse
  // stays the terminal's.
  static std::unique_ptr<TerminalConsole> Open(std::string& error, bool mouse = true);

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override;

  Screen& screen() override { return screen_; }
  std::uint8_t ReadKey() override;
  bool KeyWaiting() override;
  MouseEvent LastMouse() const override { return lastMouse_; }
  void Sound(int frequencyHz, int milliseconds) override;

  // Shows the Screen now (ReadKey and KeyWaiting do it themselves).
  void Present();

  // Leaves full-screen mode: the terminal's modes, cursor and what it showed
  // before come back. Safe to call twice; also run at exit.
  void Shutdown();

  bool Utf8() const { return utf8_; }

 private:
  TerminalConsole(int cols, int rows, bool utf8, void* handle);

  enum class CursorMode : std::uint8_t { Unknown, Hidden, Normal, Block };

  // terminal_input.cpp
  void SetUpKeys();
  std::string SetUpMouse();
  void CheckBreak();
  bool ReadInput(bool wait);
  void TakeInput(int result, unsigned key);
  TerminalKey NameKey(int cursesCode) const;
  FeedResult Take(const KeyEvent& event);
  void TakeMouse();

  // terminal.cpp
  void ApplyResize();
  bool TooSmall() const;
  void ShowNotice();
  void DrawCell(int col, int row, std::uint8_t code);
  void ApplyCursorMode();
  void Invalidate();

  Screen screen_;
  std::vector<int> shadow_;           // the code each terminal cell shows, -1 unknown
  std::deque<std::uint8_t> pending_;  // codes decoded and not yet read
  std::deque<MouseEvent> mice_;       // the event of each kMouse in pending_, in order
  bool afterExtended_ = false;        // the code read last was kExtended
  MouseEvent lastMouse_;              // the event of the kMouse read last
  KeyParser parser_;
  DecodedInput decoded_;  // what one event gave, before it joins pending_
  bool utf8_;
  bool lineDrawing_ = true;  // without UTF-8: the terminal's line drawing for box glyphs
  void* handle_;             // the curses SCREEN
  bool active_ = true;
  bool noticeShown_ = false;
  bool blockShown_ = false;  // a block cursor was set and not yet reset
  CursorMode cursorMode_ = CursorMode::Unknown;
  int ctrlHome_ = 0, ctrlEnd_ = 0, ctrlLeft_ = 0, ctrlRight_ = 0;  // run-time key codes
  std::string blockOn_, blockOff_;  // cursor shape sequences, empty where the terminal has none
};

}  // namespace vorn
