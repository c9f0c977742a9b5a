// SPDX-License-Identifier: MIT
// The floor under vornedit's start-up: a program that does only what any
// ncursesw program showing UTF-8 must (set the locale, open the terminal,
// raw keys with the keypad) and then puts one screen of text like vornedit's
// first (a double frame, a grid of glyphs, the key labels) and waits for a
// key. It is linked as vornedit is, so the difference between the two is
// vornedit's own work. bench_vornedit_startup starts it beside vornedit and
// hexedit; it is not a bench_* program, as it needs a terminal.
#include <curses.h>

#include <clocale>
#include <cwchar>

namespace {

constexpr int kCols = 80;
constexpr int kFrameRows = 10;

void Row(int row, const wchar_t* text) { mvaddwstr(row, 0, text); }

// A row between two frame characters, inside(col) for each column between.
template <typename Inside>
void Framed(int row, wchar_t left, Inside inside, wchar_t right) {
  wchar_t line[kCols + 1];
  line[0] = left;
  for (int col = 1; col < kCols - 1; ++col) line[col] = inside(col);
  line[kCols - 1] = right;
  line[kCols] = L'\0';
  Row(row, line);
}

void Edge(int row, wchar_t left, wchar_t fill, wchar_t right) {
  Framed(
      row, left, [fill](int) { return fill; }, right);
}

}  // namespace

int main() {
  std::setlocale(LC_CTYPE, "");
  if (newterm(nullptr, stdout, stdin) == nullptr) return 1;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  Row(0, L"  Internal name: GERMAN    (filter)        German umlauts and accents to ASCII");
  Edge(1, L'\u2553', L'\u2500', L'\u2556');
  for (int row = 2; row < kFrameRows; ++row) {
    const auto glyphs = [row](int col) {
      return col % 4 == 0 ? static_cast<wchar_t>(L'\u263A' + (col + row) % 16) : L' ';
    };
    Framed(row, L'\u2551', glyphs, L'\u2551');
  }
  Edge(kFrameRows, L'\u2559', L'\u2500', L'\u255C');
  Edge(20, L'\u2554', L'\u2550', L'\u2557');
  Row(21, L"\u2551 F1 clear to 0    F3 quit      F5 load com   F7 load table   F9  check invert");
  Row(22, L"\u2551 F2 clear to id                F6 save com   F8 save table   F10 invert table");
  Edge(23, L'\u255A', L'\u2550', L'\u255D');
  refresh();
  wint_t key = 0;
  get_wch(&key);
  endwin();
  return 0;
}
