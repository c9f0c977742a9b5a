// SPDX-License-Identifier: MIT
// TerminalConsole: the Screen shown in a real terminal through ncursesw, the
// keyboard read from it, the bell for the speaker. It knows nothing of what
// the program draws; it copies cells that changed whenever input is awaited.
// Only terminal.cpp (open, present, cursor, shutdown), terminal_input.cpp
// (reading keys) and terminal_signals.cpp (signals, crash restore) see the
// terminal itself, and only the first two curses.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/key_decode.h"
#include "console/screen.h"

namespace vorn {

// The smallest terminal the program's screen is laid out on (the rows of the
// text screen but its last, the footer). While the terminal is smaller, it
// shows only the program's notice (Console::SetTooSmallNotice), and Ctrl-C
// or F3 end the program as Ctrl-Break does.
inline constexpr int kSmallestTerminalCols = 80;
inline constexpr int kSmallestTerminalRows = 24;

struct TerminalSettings {
  // Clicks and the wheel are reported where the terminal can (the terminal's
  // own selection then needs Shift); without, the mouse stays the terminal's.
  bool mouse = true;
  // What each code shows, and the codes of typed characters; null: code page
  // 437. Copied at Open.
  const GlyphTable* glyphs = nullptr;
};

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input and output: full-screen mode on
  // the alternate screen, raw keys, the signal handlers that stand in for
  // Ctrl-Break and that restore the terminal after a crash. Fails with a
  // message, the terminal untouched, when standard input or output is not a
  // terminal, the terminal type is unknown, or another console is open.
  static std::unique_ptr<TerminalConsole> Open(std::string& error,
                                               const TerminalSettings& settings = {});

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override;

  Screen& screen() override { return screen_; }
  void Sound(int frequencyHz, int milliseconds) override;

  // Shows the Screen now (ReadKey and KeyWaiting do it themselves).
  void Present();

  // Leaves full-screen mode: the terminal's modes, cursor and what it showed
  // before come back. Safe to call twice; also run at exit.
  void Shutdown();

  bool Utf8() const { return utf8_; }

 protected:
  KeyValue NextKey() override;
  bool KeyArrived() override;

 private:
  TerminalConsole(int cols, int rows, bool utf8, void* handle, const TerminalSettings& settings);

  // terminal_input.cpp
  void SetUpKeys();
  std::string SetUpMouse();
  bool TakeBreak();
  bool ReadInput(bool wait);
  void TakeInput(int result, unsigned key);
  TerminalKey NameKey(int cursesCode) const;
  FeedResult Take(const KeyEvent& event);
  void QuitKeysWhileTooSmall();
  void TakeMouse();

  // terminal.cpp
  std::string Configure(const TerminalSettings& settings);
  void ArmRestore(const std::string& mouseOff);
  void ApplyResize();
  bool TooSmall() const;
  void ShowNotice();
  void ChooseLooks();
  std::size_t LookIndex(int col, int row) const;
  void ApplyCursorShape();
  void Invalidate();

  Screen screen_;
  GlyphTable glyphs_;
  // How each code is shown: the glyph's code point, or (a terminal without
  // UTF-8, a glyph that is not one column wide) the curses character of its
  // stand-in; the second half for frame cells, in code page 437.
  std::array<std::uint32_t, 512> looks_{};
  struct GlyphCells;  // the curses cell of each look that is a glyph
  std::unique_ptr<GlyphCells> glyphCells_;
  std::vector<std::uint32_t> shadow_;  // the look each terminal cell has (blank after a clear)
  std::deque<KeyValue> pending_;       // keys decoded and not yet read
  KeyParser parser_;
  DecodedInput decoded_;  // what one event gave, before it joins pending_
  bool utf8_;
  bool lineDrawing_ = true;  // without UTF-8: the terminal's line drawing for box glyphs
  void* handle_;             // the curses SCREEN
  bool active_ = true;
  bool noticeShown_ = false;
  bool blockShown_ = false;                 // a block cursor was set and not yet reset
  std::optional<CursorShape> cursorShown_;  // none before the first Present
  int ctrlHome_ = 0, ctrlEnd_ = 0, ctrlLeft_ = 0, ctrlRight_ = 0;  // run-time key codes
  std::string blockOn_, blockOff_;  // cursor shape sequences, empty where the terminal has none
};

}  // namespace vorn
