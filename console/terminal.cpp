// The ncursesw backend. It shows the Screen's cells as their code page 437
// glyphs (never a raw byte), keeps a shadow of what each terminal cell shows
// so only changed cells reach curses, and lets curses' refresh find the
// shortest output. Signals only set flags and wake the key wait through a
// pipe; everything else happens at the next key read.
#define NCURSES_WIDECHAR 1
#include "console/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/cp437.h"
#include "console/key_decode.h"
#include "console/keys.h"

namespace vorn {

namespace {

constexpr int kMinCols = 80;
constexpr int kMinRows = 25;
constexpr int kMaxCells = 255;
constexpr int kEscDelayMs = 25;
constexpr int kEscape = 27;
constexpr wint_t kDeleteCharacter = 0x7F;  // what most terminals send for Backspace

// State the signal handlers reach; one console is open at a time.
volatile sig_atomic_t gBreakPending = 0;
volatile sig_atomic_t gResizePending = 0;
volatile sig_atomic_t gRestoreOnCrash = 0;
bool gExiting = false;  // a Ctrl-Break is ending the process
int gWakeRead = -1;
int gWakeWrite = -1;
int gTerminalFd = STDOUT_FILENO;
struct termios gSavedModes {};
char gExitSequence[512];
std::size_t gExitSequenceLength = 0;
TerminalConsole* gOpen = nullptr;

constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOldBreak[4];
struct sigaction gOldCrash[5];
struct sigaction gOldResize;

void Wake() {
  const int saved = errno;
  if (gWakeWrite >= 0) {
    const char byte = 0;
    if (write(gWakeWrite, &byte, 1) < 0) {
      // The pipe is full: a wake-up is already waiting.
    }
  }
  errno = saved;
}

// Only async-signal-safe calls: the terminal's modes and screen as they were
// before the start.
void RestoreTerminalNow() {
  if (!gRestoreOnCrash) return;
  if (write(gTerminalFd, gExitSequence, gExitSequenceLength) < 0) {
    // Nothing more can be done in a process that is ending this way.
  }
  tcsetattr(gTerminalFd, TCSANOW, &gSavedModes);
}

// A break is acted on at the next key read or screen write. One that comes
// while an earlier one is still waiting for that finds the program stuck
// elsewhere (in a file that does not open, say): it ends the program at
// once, with the terminal put back as it was and the exit code 255.
void OnBreak(int) {
  if (gBreakPending) {
    RestoreTerminalNow();
    _exit(255);
  }
  gBreakPending = 1;
  Wake();
}

void OnResize(int) {
  gResizePending = 1;
  Wake();
}

// Only async-signal-safe calls: put the terminal back as it was, then let
// the default action (core dump, message) happen.
void OnCrash(int sig) {
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, old);
}

void DrainWake() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

void ShutdownAtExit() {
  if (gOpen != nullptr) gOpen->Shutdown();
}

// A string capability, or empty where the terminal has none.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(static_cast<std::intptr_t>(-1)))
    return {};
  return value;
}

// The key code curses gives for a key that exists only as an extended
// capability (numbered at run time), or a code of our own bound to the xterm
// string where the terminal description lacks it.
int RunTimeKeyCode(const char* capability, const char* xtermString, int ownCode) {
  std::string value = Capability(capability);
  if (!value.empty()) {
    int code = key_defined(value.c_str());
    if (code > 0) return code;
  }
  int code = key_defined(xtermString);
  if (code > 0) return code;
  define_key(xtermString, ownCode);
  return ownCode;
}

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

chtype LineDrawing(LineGlyph line) {
  switch (line) {
    case LineGlyph::Horizontal:
      return ACS_HLINE;
    case LineGlyph::Vertical:
      return ACS_VLINE;
    case LineGlyph::UpperLeft:
      return ACS_ULCORNER;
    case LineGlyph::UpperRight:
      return ACS_URCORNER;
    case LineGlyph::LowerLeft:
      return ACS_LLCORNER;
    case LineGlyph::LowerRight:
      return ACS_LRCORNER;
    case LineGlyph::TeeRight:
      return ACS_LTEE;
    case LineGlyph::TeeLeft:
      return ACS_RTEE;
    case LineGlyph::TeeDown:
      return ACS_TTEE;
    case LineGlyph::TeeUp:
      return ACS_BTEE;
    case LineGlyph::Cross:
      return ACS_PLUS;
    case LineGlyph::Block:
      return ACS_BLOCK;
    case LineGlyph::Shade:
      return ACS_CKBOARD;
    case LineGlyph::Bullet:
      return ACS_BULLET;
    case LineGlyph::Degree:
      return ACS_DEGREE;
    case LineGlyph::PlusMinus:
      return ACS_PLMINUS;
    case LineGlyph::LessEqual:
      return ACS_LEQUAL;
    case LineGlyph::GreaterEqual:
      return ACS_GEQUAL;
    case LineGlyph::Pi:
      return ACS_PI;
    case LineGlyph::NotEqual:
      return ACS_NEQUAL;
    case LineGlyph::Pound:
      return ACS_STERLING;
    case LineGlyph::Diamond:
      return ACS_DIAMOND;
    case LineGlyph::ArrowLeft:
      return ACS_LARROW;
    case LineGlyph::ArrowRight:
      return ACS_RARROW;
    case LineGlyph::ArrowUp:
      return ACS_UARROW;
    case LineGlyph::ArrowDown:
      return ACS_DARROW;
    case LineGlyph::None:
      break;
  }
  return 0;
}

// Straight to the terminal: curses' own output buffer is not reachable from
// outside, and the shape does not depend on where curses has left things.
void WriteSequence(const std::string& sequence) {
  std::size_t done = 0;
  while (done < sequence.size()) {
    const ssize_t n = write(gTerminalFd, sequence.data() + done, sequence.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

void AppendExit(const std::string& sequence) {
  if (gExitSequenceLength + sequence.size() > sizeof gExitSequence) return;
  std::memcpy(gExitSequence + gExitSequenceLength, sequence.data(), sequence.size());
  gExitSequenceLength += sequence.size();
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  if (gOpen != nullptr) {
    error = "the terminal is already in use";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  gTerminalFd = STDOUT_FILENO;
  if (tcgetattr(gTerminalFd, &gSavedModes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  if (gWakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::string("cannot set up the key wait: ") + std::strerror(errno);
      return nullptr;
    }
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
  }
  // Our own resize handler, installed first, keeps curses from installing its.
  gResizePending = 0;
  Install(SIGWINCH, OnResize, 0, &gOldResize);
  SCREEN* handle = newterm(nullptr, stdout, stdin);
  if (handle == nullptr) {
    sigaction(SIGWINCH, &gOldResize, nullptr);
    const char* term = std::getenv("TERM");
    error = term == nullptr || *term == '\0'
                ? std::string("the terminal type is not set (TERM)")
                : std::string("cannot use the terminal type \"") + term + "\"";
    return nullptr;
  }
  set_term(handle);
  // A terminal without cursor addressing (a dumb or printing terminal) would
  // show the screen as one run of text that no key can set right.
  if (Capability("cup").empty()) {
    endwin();
    delscreen(handle);
    sigaction(SIGWINCH, &gOldResize, nullptr);
    const char* term = std::getenv("TERM");
    error = std::string("the terminal type \"") + (term == nullptr ? "" : term) +
            "\" cannot place the cursor";
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  const int cols = std::clamp(COLS, kMinCols, kMaxCells);
  const int rows = std::clamp(LINES, kMinRows, kMaxCells);

  std::unique_ptr<TerminalConsole> console(new TerminalConsole(cols, rows, utf8, handle));
  console->ctrlHome_ = RunTimeKeyCode("kHOM5", "\033[1;5H", kOwnKeyBase);
  console->ctrlEnd_ = RunTimeKeyCode("kEND5", "\033[1;5F", kOwnKeyBase + 1);
  console->ctrlLeft_ = RunTimeKeyCode("kLFT5", "\033[1;5D", kOwnKeyBase + 2);
  console->ctrlRight_ = RunTimeKeyCode("kRIT5", "\033[1;5C", kOwnKeyBase + 3);
  // A terminal flagged as UTF-8 (U8) ignores the line-drawing character set,
  // so there the stand-ins stay plain ASCII.
  console->lineDrawing_ = tigetnum("U8") <= 0;
  const std::string setShape = Capability("Ss");
  if (!setShape.empty()) {
    // A steady block; back with shape 0, the user's own default. (Se would do
    // for the reset, but some descriptions make it a block, which would leave
    // a bar or underline cursor changed after the program ends.)
    console->blockOn_ = tiparm(setShape.c_str(), 2);
    console->blockOff_ = tiparm(setShape.c_str(), 0);
  }

  // What a crash writes before the modes are restored: attributes off, keypad
  // transmit off, the normal cursor, back from the alternate screen.
  gExitSequenceLength = 0;
  AppendExit(Capability("sgr0"));
  AppendExit(Capability("rmkx"));
  AppendExit(console->blockOff_);
  AppendExit(Capability("cnorm"));
  AppendExit(Capability("rmcup"));

  gBreakPending = 0;
  for (std::size_t i = 0; i < std::size(kBreakSignals); ++i)
    Install(kBreakSignals[i], OnBreak, 0, &gOldBreak[i]);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    Install(kCrashSignals[i], OnCrash, static_cast<int>(SA_RESETHAND | SA_NODEFER), &gOldCrash[i]);
  }
  gRestoreOnCrash = 1;
  gOpen = console.get();
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(ShutdownAtExit);
    atExitRegistered = true;
  }
  erase();
  return console;
}

TerminalConsole::TerminalConsole(int cols, int rows, bool utf8, void* handle)
    : screen_(cols, rows), utf8_(utf8), handle_(handle) {
  Invalidate();
}

TerminalConsole::~TerminalConsole() { Shutdown(); }

void TerminalConsole::Shutdown() {
  if (!active_) return;
  active_ = false;
  gRestoreOnCrash = 0;
  curs_set(1);
  endwin();
  if (blockShown_) WriteSequence(blockOff_);
  tcsetattr(gTerminalFd, TCSADRAIN, &gSavedModes);
  for (std::size_t i = 0; i < std::size(kBreakSignals); ++i)
    sigaction(kBreakSignals[i], &gOldBreak[i], nullptr);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &gOldCrash[i], nullptr);
  sigaction(SIGWINCH, &gOldResize, nullptr);
  delscreen(static_cast<SCREEN*>(handle_));
  handle_ = nullptr;
  if (gOpen == this) gOpen = nullptr;
}

void TerminalConsole::Invalidate() {
  shadow_.assign(
      static_cast<std::size_t>(screen_.Cols()) * static_cast<std::size_t>(screen_.Rows()), -1);
}

bool TerminalConsole::TooSmall() const { return COLS < kMinCols || LINES < kMinRows; }

void TerminalConsole::Present() {
  if (!active_) return;
  if (gResizePending) ApplyResize();
  if (TooSmall()) {
    ShowNotice();
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    erase();
    Invalidate();
  }
  const int cols = std::min(screen_.Cols(), COLS);
  const int rows = std::min(screen_.Rows(), LINES);
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const std::uint8_t code = screen_.Cell(col, row);
      int& shown = shadow_[static_cast<std::size_t>((row - 1) * screen_.Cols() + (col - 1))];
      if (shown == code) continue;
      DrawCell(col, row, code);
      shown = code;
    }
  }
  if (screen_.TakeBells() > 0) beep();
  ApplyCursorMode();
  move(std::min(screen_.CursorRow(), LINES) - 1, std::min(screen_.CursorCol(), COLS) - 1);
  refresh();
}

void TerminalConsole::DrawCell(int col, int row, std::uint8_t code) {
  if (utf8_) {
    const char32_t glyph = Cp437ToUnicode(code);
    if (wcwidth(static_cast<wchar_t>(glyph)) == 1) {
      wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, A_NORMAL, 0, nullptr);
      mvadd_wch(row - 1, col - 1, &cell);
      return;
    }
  }
  const AsciiGlyph stand = Cp437ToAscii(code);
  const chtype line = lineDrawing_ ? LineDrawing(stand.line) : 0;
  mvaddch(row - 1, col - 1,
          line != 0 ? line : static_cast<chtype>(static_cast<unsigned char>(stand.ascii)));
}

void TerminalConsole::ShowNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  erase();
  Invalidate();
  mvaddnstr(0, 0, kTerminalTooSmallNotice, COLS);
  refresh();
}

// A tall shape (start line well above the end line) is shown as a block.
void TerminalConsole::ApplyCursorMode() {
  const std::uint16_t shape = screen_.CursorShape();
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  CursorMode mode = CursorMode::Normal;
  if (screen_.CursorHidden()) {
    mode = CursorMode::Hidden;
  } else if (start <= 3 && end >= 7) {
    mode = CursorMode::Block;
  }
  if (mode == cursorMode_) return;
  cursorMode_ = mode;
  if (mode == CursorMode::Hidden) {
    curs_set(0);
    return;
  }
  curs_set(1);
  if (mode == CursorMode::Block) {
    if (blockOn_.empty()) {
      curs_set(2);
      return;
    }
    WriteSequence(blockOn_);
    blockShown_ = true;
  } else if (blockShown_) {
    WriteSequence(blockOff_);
    blockShown_ = false;
  }
}

void TerminalConsole::ApplyResize() {
  gResizePending = 0;
  struct winsize size {};
  if (ioctl(gTerminalFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  erase();
  clearok(curscr, TRUE);
  noticeShown_ = false;
  Invalidate();
}

// Ctrl-Break: the keys waiting go, "^C" and a line break are shown, and the
// process ends; the exit handlers restore the terminal.
void TerminalConsole::CheckBreak() {
  // Exit handlers may still read keys or show the screen; they must not
  // start a second exit.
  if (!gBreakPending || !active_ || gExiting) return;
  gExiting = true;
  gBreakPending = 0;
  pending_.clear();
  flushinp();
  screen_.Write("^C");
  screen_.NewLine();
  Present();
  std::exit(255);
}

std::uint8_t TerminalConsole::ReadKey() {
  if (!active_) return keys::kEsc;
  for (;;) {
    CheckBreak();
    Present();
    if (!pending_.empty() && !TooSmall()) {
      const std::uint8_t code = pending_.front();
      pending_.pop_front();
      return code;
    }
    ReadInput(true);
  }
}

bool TerminalConsole::KeyWaiting() {
  if (!active_) return false;
  CheckBreak();
  Present();
  while (pending_.empty() && ReadInput(false)) CheckBreak();
  return !pending_.empty() && !TooSmall();
}

void TerminalConsole::Sound(int, int) {
  if (active_) beep();
}

// Reads what the terminal has: one key, a resize, a break. Waits for it when
// asked. Gives false when nothing came.
bool TerminalConsole::ReadInput(bool wait) {
  for (;;) {
    if (gBreakPending && !gExiting) return true;
    if (gResizePending) {
      ApplyResize();
      return true;
    }
    timeout(0);
    wint_t key = 0;
    const int result = get_wch(&key);
    if (result != ERR) {
      TakeInput(result, static_cast<unsigned>(key));
      return true;
    }
    if (!wait) return false;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) DrainWake();
    // The terminal is gone: treat it as a hang-up.
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        (fds[0].revents & POLLIN) == 0) {
      if (gExiting) {
        pending_.push_back(keys::kEsc);  // an exit handler waiting for a key goes on
        return true;
      }
      gBreakPending = 1;
    }
  }
}

void TerminalConsole::TakeInput(int result, unsigned key) {
  KeyCodes codes;
  if (result == KEY_CODE_YES) {
    const int code = static_cast<int>(key);
    if (code == KEY_RESIZE) {
      ApplyResize();
      return;
    }
    TerminalKey named = TerminalKey::Other;
    if (code >= KEY_F0 && code <= KEY_F(63)) {
      named = FunctionKey(code - KEY_F0);
    } else if (code == ctrlHome_) {
      named = TerminalKey::CtrlHome;
    } else if (code == ctrlEnd_) {
      named = TerminalKey::CtrlEnd;
    } else if (code == ctrlLeft_) {
      named = TerminalKey::CtrlLeft;
    } else if (code == ctrlRight_) {
      named = TerminalKey::CtrlRight;
    } else {
      for (const CursesKey& k : kCursesKeys) {
        if (k.code == code) named = k.key;
      }
    }
    codes = DecodeTerminalKey(named);
  } else if (key == static_cast<unsigned>(kEscape)) {
    // Curses hands back an escape sequence it does not know byte by byte;
    // it is one key with no meaning, not Esc followed by text.
    timeout(0);
    wint_t next = 0;
    const int more = get_wch(&next);
    if (more == OK && (next == L'[' || next == L'O')) {
      SkipUnknownSequence();
      codes = DecodeTerminalKey(TerminalKey::Other);
    } else if (more == OK && next >= static_cast<wint_t>(' ') && next != kDeleteCharacter) {
      // Esc with a character right behind it is what the terminal sends for
      // Alt and that character: one key with no meaning, as an Alt
      // combination is on the PC keyboard.
      codes = DecodeTerminalKey(TerminalKey::Other);
    } else {
      codes = DecodeTypedCharacter(static_cast<char32_t>(kEscape));
      if (more == OK) {
        unget_wch(static_cast<wchar_t>(next));
      } else if (more == KEY_CODE_YES) {
        // A key code cannot be pushed back: take Esc, then that key.
        if (!TooSmall()) pending_.push_back(keys::kEsc);
        TakeInput(more, static_cast<unsigned>(next));
        return;
      }
    }
  } else {
    codes = DecodeTypedCharacter(static_cast<char32_t>(key));
  }
  if (TooSmall()) return;  // keys typed while the screen cannot be seen
  for (std::uint8_t i = 0; i < codes.count; ++i) pending_.push_back(codes.codes[i]);
}

// The rest of a control sequence: parameter and intermediate bytes up to the
// final byte, as far as they have already arrived.
void TerminalConsole::SkipUnknownSequence() {
  timeout(0);
  for (int i = 0; i < 32; ++i) {
    wint_t ch = 0;
    if (get_wch(&ch) != OK) return;
    if (ch >= 0x40 && ch <= 0x7E) return;
  }
}

}  // namespace vorn
