// SPDX-License-Identifier: MIT
// The terminal backend's output and life: opening the terminal, showing the
// Screen's cells as the glyphs of the display code page (frames in code page
// 437; never a raw byte), the cursor and its shape, resize, and putting the
// terminal back at the end. A shadow of what each terminal cell shows lets
// only changed cells reach curses, and curses' refresh finds the shortest
// output. Keys are read in
// terminal_input.cpp, signals are caught in terminal_signals.cpp.
#define NCURSES_WIDECHAR 1
#include "console/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/cp437.h"
#include "console/terminal_internal.h"

namespace vorn {

namespace terminal {

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(static_cast<std::intptr_t>(-1)))
    return {};
  return value;
}

}  // namespace terminal

namespace {

constexpr int kMaxCells = 255;
constexpr int kTextScreenRows = 25;
constexpr int kEscDelayMs = 25;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;  // a larger look is a curses character
constexpr std::uint32_t kBlankLook = U' ';
constexpr std::size_t kFrameLooks = 256;  // where the frame cells' looks begin

TerminalConsole* gOpen = nullptr;

void ShutdownAtExit() {
  if (gOpen != nullptr) gOpen->Shutdown();
}

// The terminal's character for a line glyph, 0 for none.
chtype LineDrawing(LineGlyph line) {
  const char letter = AlternateCharsetLetter(line);
  return letter != 0 ? NCURSES_ACS(letter) : 0;
}

// The words of text as rows of at most width characters, broken at blanks
// (a word longer than a row is cut).
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> rows;
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  std::string row;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (!row.empty() && row.size() + 1 + word.size() > limit) {
      rows.push_back(row);
      row.clear();
    }
    if (!row.empty()) row += ' ';
    row += word.substr(0, limit - row.size());
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

// The checks before anything changes: a terminal on both standard input
// and output, no other console open.
bool CanOpen(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return false;
  }
  if (gOpen != nullptr) {
    error = "the terminal is already in use";
    return false;
  }
  return true;
}

std::string TermName() {
  const char* term = std::getenv("TERM");
  return term == nullptr ? std::string() : std::string(term);
}

// curses on the terminal, in the modes the program reads keys in; null with
// a message, and nothing left changed, where the terminal type is unknown or
// cannot place the cursor (a dumb or printing terminal would show the screen
// as one run of text that no key can set right).
SCREEN* StartCurses(std::string& error) {
  SCREEN* handle = newterm(nullptr, stdout, stdin);
  if (handle == nullptr) {
    const std::string term = TermName();
    error = term.empty() ? std::string("the terminal type is not set (TERM)")
                         : "cannot use the terminal type \"" + term + "\"";
    return nullptr;
  }
  set_term(handle);
  if (terminal::Capability("cup").empty()) {
    endwin();
    delscreen(handle);
    error = "the terminal type \"" + TermName() + "\" cannot place the cursor";
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  return handle;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string& error,
                                                       const TerminalSettings& settings) {
  if (!CanOpen(error)) return nullptr;
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!terminal::SaveTerminalModes(STDOUT_FILENO, error) || !terminal::OpenWakePipe(error))
    return nullptr;
  terminal::WatchResize();
  SCREEN* handle = StartCurses(error);
  if (handle == nullptr) {
    terminal::UnwatchResize();
    return nullptr;
  }
  // A terminal too small at start gets the whole text screen, all of which
  // shows once it has grown to 80x25; the layout of 24 rows is for one that
  // has exactly 24.
  const bool tooSmall = COLS < kSmallestTerminalCols || LINES < kSmallestTerminalRows;
  const int cols = std::clamp(COLS, kSmallestTerminalCols, kMaxCells);
  const int rows = std::clamp(LINES, tooSmall ? kTextScreenRows : kSmallestTerminalRows, kMaxCells);

  std::unique_ptr<TerminalConsole> console(new TerminalConsole(cols, rows, utf8, handle, settings));
  const std::string mouseOff = console->Configure(settings);
  console->ArmRestore(mouseOff);
  erase();
  return console;
}

// The keys, the mouse, the looks of the cells and the cursor shapes, as the
// terminal description offers them. Gives the sequence that turns mouse
// reporting off (empty where it is not on).
std::string TerminalConsole::Configure(const TerminalSettings& settings) {
  SetUpKeys();
  const std::string mouseOff = settings.mouse ? SetUpMouse() : std::string();
  // A terminal flagged as UTF-8 (U8) ignores the line-drawing character set,
  // so there the stand-ins stay plain ASCII.
  lineDrawing_ = tigetnum("U8") <= 0;
  ChooseLooks();
  const std::string setShape = terminal::Capability("Ss");
  if (!setShape.empty()) {
    // A steady block; back with shape 0, the user's own default. (Se would do
    // for the reset, but some descriptions make it a block, which would leave
    // a bar or underline cursor changed after the program ends.)
    blockOn_ = tiparm(setShape.c_str(), 2);
    blockOff_ = tiparm(setShape.c_str(), 0);
  }
  return mouseOff;
}

// What puts the terminal back at every end: the signal handlers (a crash
// writes the sequence below before the modes are restored: attributes off,
// keypad transmit off, mouse reporting off, the normal cursor, back from the
// alternate screen), and Shutdown at exit.
void TerminalConsole::ArmRestore(const std::string& mouseOff) {
  terminal::ArmBreakAndCrash({terminal::Capability("sgr0"), terminal::Capability("rmkx"), mouseOff,
                              blockOff_, terminal::Capability("cnorm"),
                              terminal::Capability("rmcup")});
  gOpen = this;
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(ShutdownAtExit);
    atExitRegistered = true;
  }
}

TerminalConsole::TerminalConsole(int cols, int rows, bool utf8, void* handle,
                                 const TerminalSettings& settings)
    : screen_(cols, rows),
      glyphs_(settings.glyphs != nullptr ? *settings.glyphs : Cp437Glyphs()),
      parser_(glyphs_),
      utf8_(utf8),
      handle_(handle) {
  Invalidate();
}

TerminalConsole::~TerminalConsole() { Shutdown(); }

void TerminalConsole::Shutdown() {
  if (!active_) return;
  active_ = false;
  terminal::DisarmCrashRestore();
  curs_set(1);
  endwin();
  if (blockShown_) terminal::WriteSequence(blockOff_);
  terminal::RestoreTerminalModes();
  terminal::RestoreSignalHandlers();
  delscreen(static_cast<SCREEN*>(handle_));
  handle_ = nullptr;
  if (gOpen == this) gOpen = nullptr;
}

// Called where curses' screen has just been cleared: every cell shows blank.
void TerminalConsole::Invalidate() {
  shadow_.assign(
      static_cast<std::size_t>(screen_.Cols()) * static_cast<std::size_t>(screen_.Rows()),
      kBlankLook);
}

struct TerminalConsole::GlyphCells {
  std::array<cchar_t, 512> cells;
};

// Once at the start, so that showing a cell is a lookup: glyph widths,
// stand-ins and the making of curses cells cost more than the rest of the
// drawing.
void TerminalConsole::ChooseLooks() {
  glyphCells_ = std::make_unique_for_overwrite<GlyphCells>();
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(i % kFrameLooks);
    const char32_t glyph = i >= kFrameLooks ? Cp437ToUnicode(code) : GlyphOf(glyphs_, code);
    if (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) == 1) {
      looks_[i] = glyph;
    } else {
      const AsciiGlyph stand = GlyphToAscii(glyph);
      const chtype line = lineDrawing_ ? LineDrawing(stand.line) : 0;
      looks_[i] = line != 0 ? static_cast<std::uint32_t>(line)
                            : static_cast<std::uint32_t>(static_cast<unsigned char>(stand.ascii));
    }
    // What Present puts as a curses cell: a glyph, or on a UTF-8 terminal an
    // ASCII stand-in too.
    if (utf8_ && looks_[i] <= kLastCodePoint) {
      const wchar_t text[2] = {static_cast<wchar_t>(looks_[i]), L'\0'};
      setcchar(&glyphCells_->cells[i], text, A_NORMAL, 0, nullptr);
    }
  }
}

std::size_t TerminalConsole::LookIndex(int col, int row) const {
  const std::size_t frame = screen_.FrameCell(col, row) ? kFrameLooks : 0;
  return frame + screen_.Cell(col, row);
}

bool TerminalConsole::TooSmall() const {
  return COLS < kSmallestTerminalCols || LINES < kSmallestTerminalRows;
}

void TerminalConsole::Present() {
  if (!active_) return;
  if (terminal::ResizePending()) ApplyResize();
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
  // Changed cells go to curses a run at a time; a stand-in one by one.
  cchar_t run[kMaxCells];
  for (int row = 1; row <= rows; ++row) {
    int runStart = 0;
    int runLength = 0;
    const auto flush = [&] {
      if (runLength > 0) mvadd_wchnstr(row - 1, runStart - 1, run, runLength);
      runLength = 0;
    };
    for (int col = 1; col <= cols; ++col) {
      const std::size_t index = LookIndex(col, row);
      const std::uint32_t look = looks_[index];
      std::uint32_t& shown =
          shadow_[static_cast<std::size_t>((row - 1) * screen_.Cols() + (col - 1))];
      if (shown == look) {
        flush();
        continue;
      }
      shown = look;
      if (utf8_ && look <= kLastCodePoint) {
        if (runLength == 0) runStart = col;
        run[runLength++] = glyphCells_->cells[index];
        continue;
      }
      flush();
      mvaddch(row - 1, col - 1, static_cast<chtype>(look));
    }
    flush();
  }
  if (screen_.TakeBells() > 0) beep();
  ApplyCursorShape();
  move(std::min(screen_.CursorRow(), LINES) - 1, std::min(screen_.CursorCol(), COLS) - 1);
  refresh();
}

// The notice from the top-left, over as many rows as the width needs.
void TerminalConsole::ShowNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  erase();
  Invalidate();
  const std::vector<std::string> notice =
      WrapWords(TooSmallText(COLS, LINES, kSmallestTerminalCols, kSmallestTerminalRows), COLS);
  for (std::size_t i = 0; i < notice.size() && static_cast<int>(i) < LINES; ++i)
    mvaddnstr(static_cast<int>(i), 0, notice[i].c_str(), COLS);
  refresh();
}

void TerminalConsole::ApplyCursorShape() {
  const CursorShape shape = screen_.CursorShape();
  if (cursorShown_ == shape) return;
  cursorShown_ = shape;
  if (shape == CursorShape::Hidden) {
    curs_set(0);
    return;
  }
  curs_set(1);
  if (shape == CursorShape::Block) {
    if (blockOn_.empty()) {
      curs_set(2);
      return;
    }
    terminal::WriteSequence(blockOn_);
    blockShown_ = true;
  } else if (blockShown_) {
    terminal::WriteSequence(blockOff_);
    blockShown_ = false;
  }
}

void TerminalConsole::ApplyResize() {
  terminal::ClearResizePending();
  struct winsize size {};
  if (ioctl(terminal::TerminalFd(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  erase();
  clearok(curscr, TRUE);
  noticeShown_ = false;
  Invalidate();
}

void TerminalConsole::Sound(int, int) {
  if (active_) beep();
}

}  // namespace vorn
