// SPDX-License-Identifier: MIT
// A small program for the real-terminal tests: it opens the terminal console,
// shows all 256 glyphs as a 16 by 16 block (row = high digit, column = low
// digit), and shows every key read, numbered, until F3: an ordinary code in
// hex, "ext" and an extended key's scan code, or the kind and cell of a mouse
// event; the break ends it with 255. --no-mouse leaves the mouse off.
// --cyrillic shows the upper half in a made-up display code page: code
// 0x80 + i is U+0410 + i (А, Б, ...), 0xF0 to 0xFF left undefined. Row 20
// shows codes 0xB0 to 0xBF as frame cells, whatever the page. Ins toggles the block cursor, H hides
// the cursor, B rings the bell, W waits outside the key wait for good, as a file open that never
// returns does (each signal interrupts the wait, and it is taken up again). P looks for
// keys outside the key wait, as a busy program does: row 22 shows "peeked"
// while a look finds a key waiting and is cleared when one finds none. At
// SIGUSR1 the probe goes back to the key wait, with row 22 as the last look
// left it.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "configurator/display.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "core/code_page.h"
#include "tests/console/probe_notice.h"

namespace {

constexpr int kBlockLeft = 5;
constexpr int kBlockTop = 3;
constexpr int kFrameRow = 20;
constexpr int kKeyRow = 21;

volatile sig_atomic_t gReleased = 0;
void OnRelease(int) { gReleased = 1; }

std::string Hex(std::uint8_t code) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", code);
  return text;
}

std::string MouseText(const vorn::MouseEvent& event) {
  const char* kind = event.kind == vorn::MouseKind::Click     ? "click"
                     : event.kind == vorn::MouseKind::WheelUp ? "wheel up"
                                                              : "wheel down";
  return std::string("mouse ") + kind + " " + std::to_string(event.col) + " " +
         std::to_string(event.row);
}

}  // namespace

int main(int argc, char** argv) {
  vorn::TerminalSettings settings;
  vorn::CodePage page = vorn::CodePage437();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-mouse") settings.mouse = false;
    if (arg == "--cyrillic") {
      for (int code = 0x80; code < 0x100; ++code) {
        page.characters[static_cast<std::size_t>(code)] =
            code < 0xF0 ? U'\u0410' + static_cast<char32_t>(code - 0x80) : 0;
      }
    }
  }
  settings.display = vorn::DisplayGlyphsOf(page);
  std::string error;
  auto console = vorn::TerminalConsole::Open(error, settings);
  if (!console) {
    std::fprintf(stderr, "console_probe: %s\n", error.c_str());
    return 1;
  }
  console->SetTooSmallNotice(vorn::testing::ProbeTooSmallNotice);
  vorn::Screen& s = console->screen();
  s.Write("console probe ");
  s.WriteNumber(s.Cols());
  s.Write("x");
  s.WriteNumber(s.Rows());
  s.Write(console->Utf8() ? " utf8" : " ascii");
  for (int code = 0; code < 256; ++code) {
    s.GotoXY(kBlockLeft + code % 16, kBlockTop + code / 16);
    s.PutGlyph(static_cast<std::uint8_t>(code));
  }
  for (int code = 0xB0; code <= 0xBF; ++code)
    s.PutFrameGlyphAt(kBlockLeft + code - 0xB0, kFrameRow, static_cast<std::uint8_t>(code));
  s.GotoXY(1, 24);
  s.Write("pid ");
  s.WriteNumber(static_cast<long>(getpid()));
  for (int count = 1;; ++count) {
    const vorn::KeyValue key = console->ReadKey();
    if (key.kind == vorn::KeyValue::Kind::Break) {
      console->Shutdown();
      return 255;
    }
    std::string line = "key " + std::to_string(count) + ": ";
    if (key.kind == vorn::KeyValue::Kind::Mouse) {
      line += MouseText(key.mouse);
    } else if (key.kind == vorn::KeyValue::Kind::Extended) {
      line += "ext " + Hex(key.code);
    } else {
      line += Hex(key.code);
    }
    s.GotoXY(1, kKeyRow);
    s.ClearToEndOfRow();
    s.Write(line);
    if (key.IsExtended(vorn::keys::kF3)) break;
    if (key.IsExtended(vorn::keys::kIns)) {
      s.SetCursorShape(s.CursorShape() == vorn::CursorShape::Block ? vorn::CursorShape::Normal
                                                                   : vorn::CursorShape::Block);
    }
    if (key.IsCharacter('H')) s.SetCursorShape(vorn::CursorShape::Hidden);
    if (key.IsCharacter('B')) s.Write('\a');
    if (key.IsCharacter('P')) {
      gReleased = 0;
      signal(SIGUSR1, OnRelease);
      bool peeked = false;
      while (gReleased == 0) {
        // Each look shows the screen, or the notice once it has shrunk.
        if (console->KeyWaiting() != peeked) {
          peeked = !peeked;
          s.GotoXY(1, kKeyRow + 1);
          s.ClearToEndOfRow();
          if (peeked) s.Write("peeked");
          console->Present();
        }
        usleep(10000);
      }
    }
    if (key.IsCharacter('W')) {
      s.GotoXY(1, kKeyRow + 1);
      s.Write("waiting");
      console->Present();
      for (;;) pause();
    }
  }
  console->Shutdown();
  return 0;
}
