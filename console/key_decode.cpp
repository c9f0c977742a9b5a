// The key decoding tables: terminal keys to scan codes, typed characters to
// code page 437 codes.
#include "console/key_decode.h"

#include "console/cp437.h"
#include "console/keys.h"

namespace vorn {

namespace {

KeyCodes Ordinary(std::uint8_t code) { return KeyCodes{1, {code, 0}}; }
KeyCodes Extended(std::uint8_t scanCode) { return KeyCodes{2, {keys::kExtended, scanCode}}; }

struct ScanEntry {
  TerminalKey key;
  std::uint8_t scanCode;
};

constexpr ScanEntry kScanCodes[] = {
    {TerminalKey::F1, keys::kF1},
    {TerminalKey::F2, keys::kF2},
    {TerminalKey::F3, keys::kF3},
    {TerminalKey::F4, keys::kF4},
    {TerminalKey::F5, keys::kF5},
    {TerminalKey::F6, keys::kF6},
    {TerminalKey::F7, keys::kF7},
    {TerminalKey::F8, keys::kF8},
    {TerminalKey::F9, keys::kF9},
    {TerminalKey::F10, keys::kF10},
    {TerminalKey::ShiftF1, 0x54},
    {TerminalKey::ShiftF2, 0x55},
    {TerminalKey::ShiftF3, 0x56},
    {TerminalKey::ShiftF4, 0x57},
    {TerminalKey::ShiftF5, 0x58},
    {TerminalKey::ShiftF6, 0x59},
    {TerminalKey::ShiftF7, 0x5A},
    {TerminalKey::ShiftF8, 0x5B},
    {TerminalKey::ShiftF9, 0x5C},
    {TerminalKey::ShiftF10, 0x5D},
    {TerminalKey::Home, keys::kHome},
    {TerminalKey::End, keys::kEnd},
    {TerminalKey::PgUp, keys::kPgUp},
    {TerminalKey::PgDn, keys::kPgDn},
    {TerminalKey::Up, keys::kUp},
    {TerminalKey::Down, keys::kDown},
    {TerminalKey::Left, keys::kLeft},
    {TerminalKey::Right, keys::kRight},
    {TerminalKey::Ins, keys::kIns},
    {TerminalKey::Del, keys::kDel},
    {TerminalKey::CtrlLeft, keys::kCtrlLeft},
    {TerminalKey::CtrlRight, keys::kCtrlRight},
    {TerminalKey::CtrlHome, keys::kCtrlHome},
    {TerminalKey::CtrlEnd, keys::kCtrlEnd},
};

constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kSpace = 0x20;

}  // namespace

KeyCodes DecodeTerminalKey(TerminalKey key) {
  if (key == TerminalKey::Backspace) return Ordinary(keys::kBackspace);
  if (key == TerminalKey::Enter) return Ordinary(keys::kEnter);
  for (const ScanEntry& e : kScanCodes) {
    if (e.key == key) return Extended(e.scanCode);
  }
  return Extended(keys::kUnknown);
}

KeyCodes DecodeTypedCharacter(char32_t ch) {
  // Ctrl-@ (NUL) would read as the start of an extended key.
  if (ch == 0) return Extended(keys::kUnknown);
  if (ch == kDelete) return Ordinary(keys::kBackspace);
  if (ch == kLineFeed) return Ordinary(static_cast<std::uint8_t>(kLineFeed));
  if (ch < kSpace) return Ordinary(static_cast<std::uint8_t>(ch));
  if (auto code = UnicodeToCp437(ch)) return Ordinary(*code);
  return KeyCodes{};
}

TerminalKey FunctionKey(int number) {
  if (number >= 1 && number <= 10) {
    return static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + number - 1);
  }
  if (number >= 13 && number <= 22) {
    return static_cast<TerminalKey>(static_cast<int>(TerminalKey::ShiftF1) + number - 13);
  }
  return TerminalKey::Other;
}

}  // namespace vorn
