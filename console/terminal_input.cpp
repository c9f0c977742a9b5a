// SPDX-License-Identifier: MIT
// The terminal backend's input: reading curses, one character or key at a
// time, naming the keys curses recognises, and handing all of it to the
// KeyParser, whose keys wait in one queue for ReadKey. Also where a pending
// Ctrl-Break becomes the break key and where a key wait sleeps. What a code means is
// the program's business, not this file's.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include "console/key_decode.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "console/terminal_internal.h"

namespace vorn {

namespace {

struct CursesKey {
  int code;
  TerminalKey key;
};

constexpr CursesKey kCursesKeys[] = {
    {KEY_BACKSPACE, TerminalKey::Backspace},
    {KEY_ENTER, TerminalKey::Enter},
    {KEY_HOME, TerminalKey::Home},
    {KEY_A1, TerminalKey::Home},
    {KEY_FIND, TerminalKey::Home},
    {KEY_END, TerminalKey::End},
    {KEY_C1, TerminalKey::End},
    {KEY_SELECT, TerminalKey::End},
    {KEY_PPAGE, TerminalKey::PgUp},
    {KEY_A3, TerminalKey::PgUp},
    {KEY_NPAGE, TerminalKey::PgDn},
    {KEY_C3, TerminalKey::PgDn},
    {KEY_UP, TerminalKey::Up},
    {KEY_DOWN, TerminalKey::Down},
    {KEY_LEFT, TerminalKey::Left},
    {KEY_RIGHT, TerminalKey::Right},
    {KEY_IC, TerminalKey::Ins},
    {KEY_DC, TerminalKey::Del},
};

constexpr int kOwnKeyBase = 0x7100;  // far above the codes curses numbers itself

struct CursesMouse {
  mmask_t bit;
  MouseAction action;
};

constexpr CursesMouse kCursesMouse[] = {
    {BUTTON1_PRESSED, MouseAction::LeftPressed},
    {BUTTON4_PRESSED, MouseAction::WheelUp},
    {BUTTON5_PRESSED, MouseAction::WheelDown},
};

constexpr int kSgrMouseMode = 1006;  // XM as a number: curses' own SGR setting

// The key code curses gives for a key that exists only as an extended
// capability (numbered at run time), or a code of our own bound to the xterm
// string where the terminal description lacks it.
int RunTimeKeyCode(const char* capability, const char* xtermString, int ownCode) {
  std::string value = terminal::Capability(capability);
  if (!value.empty()) {
    int code = key_defined(value.c_str());
    if (code > 0) return code;
  }
  int code = key_defined(xtermString);
  if (code > 0) return code;
  define_key(xtermString, ownCode);
  return ownCode;
}

}  // namespace

void TerminalConsole::SetUpKeys() {
  ctrlHome_ = RunTimeKeyCode("kHOM5", "\033[1;5H", kOwnKeyBase);
  ctrlEnd_ = RunTimeKeyCode("kEND5", "\033[1;5F", kOwnKeyBase + 1);
  ctrlLeft_ = RunTimeKeyCode("kLFT5", "\033[1;5D", kOwnKeyBase + 2);
  ctrlRight_ = RunTimeKeyCode("kRIT5", "\033[1;5C", kOwnKeyBase + 3);
}

// Mouse reports through curses: the main button's press and the wheel, each
// acted on at once (no wait for a release to make a click). curses chooses
// the report format by the terminal description: the SGR form (mode 1006,
// any column) where its XM capability names 1006, as xterm's does, and the
// X10 form (up to column 223) elsewhere, as for tmux and screen. Gives the
// sequence that turns reporting off again, for a crash: curses' own, as
// tiparm makes it from XM with 0; empty where the terminal has no mouse.
std::string TerminalConsole::SetUpMouse() {
  mmask_t wanted = 0;
  for (const CursesMouse& m : kCursesMouse) wanted |= m.bit;
  if (mousemask(wanted, nullptr) == 0 || !has_mouse()) return {};
  mouseinterval(0);
  std::string modes = terminal::Capability("XM");
  if (modes.empty()) {
    modes = tigetnum("XM") == kSgrMouseMode ? "\033[?1006;1000%?%p1%{1}%=%th%el%;"
                                            : "\033[?1000%?%p1%{1}%=%th%el%;";
  }
  return tiparm(modes.c_str(), 0);
}

// Ctrl-Break: the keys waiting go, "^C" and a line break are shown, and the
// break is the key read. The screen is not shown again after that: the
// program only unwinds to its end. Gives false when no break is pending.
bool TerminalConsole::TakeBreak() {
  if (!terminal::BreakPending()) return false;
  terminal::ClearBreakPending();
  pending_.clear();
  flushinp();
  screen_.Write("^C");
  screen_.NewLine();
  Present();
  return true;
}

// Keys wait while the terminal is too small to show the screen: a key acts
// on what the user sees.
KeyValue TerminalConsole::NextKey() {
  if (!active_) return KeyValue::Character(keys::kEsc);
  for (;;) {
    if (TakeBreak()) return KeyValue::Break();
    Present();
    if (!pending_.empty() && !TooSmall()) {
      const KeyValue key = pending_.front();
      pending_.pop_front();
      return key;
    }
    ReadInput(true);
  }
}

bool TerminalConsole::KeyArrived() {
  if (!active_) return false;
  if (terminal::BreakPending()) return true;
  Present();
  while (pending_.empty() && ReadInput(false)) {
    if (terminal::BreakPending()) return true;
  }
  return !pending_.empty() && !TooSmall();
}

// Reads what the terminal has: one key, a resize, a break. Waits for it when
// asked. Gives false when nothing came. The rest of a sequence that the
// parser holds open is read at once, as far as it has arrived.
bool TerminalConsole::ReadInput(bool wait) {
  for (;;) {
    if (terminal::BreakPending()) return true;
    if (terminal::ResizePending()) {
      ApplyResize();
      return true;
    }
    timeout(0);
    wint_t key = 0;
    const int result = get_wch(&key);
    if (result != ERR) {
      TakeInput(result, static_cast<unsigned>(key));
      if (!parser_.Open()) return true;
      continue;
    }
    if (parser_.Open()) {
      Take(KeyEvent::NoMoreInput());
      return true;
    }
    if (!wait) return false;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) terminal::DrainWake();
    // The terminal is gone: treat it as a hang-up. Nothing came a moment
    // ago, and a terminal that has hung up also reports input (the end of
    // it), so the hang-up alone decides; waiting again would only spin.
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminal::SetBreakPending(true);
    }
  }
}

void TerminalConsole::TakeInput(int result, unsigned key) {
  if (result != KEY_CODE_YES) {
    const auto ch = static_cast<char32_t>(key);
    if (Take(KeyEvent::Character(ch)) == FeedResult::ReadAgain) {
      unget_wch(static_cast<wchar_t>(ch));
    }
    return;
  }
  const int code = static_cast<int>(key);
  if (code == KEY_RESIZE) {
    if (parser_.Open()) Take(KeyEvent::NoMoreInput());
    ApplyResize();
    return;
  }
  if (code == KEY_MOUSE) {
    TakeMouse();
    return;
  }
  Take(KeyEvent::Key(NameKey(code)));
}

// The report curses has decoded; one it could not (a button that was not
// asked for) is none.
void TerminalConsole::TakeMouse() {
  MEVENT event{};
  if (getmouse(&event) != OK) return;
  MouseReport report{MouseAction::Other, event.x, event.y};
  for (const CursesMouse& m : kCursesMouse) {
    if ((event.bstate & m.bit) != 0) report.action = m.action;
  }
  Take(KeyEvent::Mouse(report));
}

TerminalKey TerminalConsole::NameKey(int code) const {
  if (code >= KEY_F0 && code <= KEY_F(63)) return FunctionKey(code - KEY_F0);
  if (code == ctrlHome_) return TerminalKey::CtrlHome;
  if (code == ctrlEnd_) return TerminalKey::CtrlEnd;
  if (code == ctrlLeft_) return TerminalKey::CtrlLeft;
  if (code == ctrlRight_) return TerminalKey::CtrlRight;
  for (const CursesKey& k : kCursesKeys) {
    if (k.code == code) return k.key;
  }
  return TerminalKey::Other;
}

FeedResult TerminalConsole::Take(const KeyEvent& event) {
  decoded_.clear();
  const FeedResult result = parser_.Feed(event, decoded_);
  // Keys typed while the screen cannot be seen are dropped, but for the two
  // that the notice offers as a way out.
  if (TooSmall()) {
    QuitKeysWhileTooSmall();
    return result;
  }
  pending_.insert(pending_.end(), decoded_.keys.begin(), decoded_.keys.end());
  // A character with no code in the display code page, as a key with no
  // meaning does.
  if (decoded_.lacking > 0) beep();
  return result;
}

// Ctrl-C or F3 among what was just decoded: they end the program as
// Ctrl-Break does, for a user who cannot make the terminal larger.
void TerminalConsole::QuitKeysWhileTooSmall() {
  for (const KeyValue& key : decoded_.keys) {
    if (QuitsTooSmallTerminal(key)) {
      terminal::SetBreakPending();
      return;
    }
  }
}

}  // namespace vorn
