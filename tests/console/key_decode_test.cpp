#include "console/key_decode.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace vorn {
namespace {

KeyCodes Ext(std::uint8_t scan) { return KeyCodes{2, {keys::kExtended, scan}}; }
KeyCodes Ord(std::uint8_t code) { return KeyCodes{1, {code, 0}}; }

TEST(KeyDecodeTest, TerminalKeys) {
  struct Case {
    const char* name;
    TerminalKey key;
    KeyCodes codes;
  };
  const Case kCases[] = {
      {"Backspace key", TerminalKey::Backspace, Ord(8)},
      {"keypad Enter", TerminalKey::Enter, Ord(13)},
      {"F1", TerminalKey::F1, Ext(0x3B)},
      {"F3", TerminalKey::F3, Ext(0x3D)},
      {"F10", TerminalKey::F10, Ext(0x44)},
      {"Shift+F1", TerminalKey::ShiftF1, Ext(0x54)},
      {"Shift+F10", TerminalKey::ShiftF10, Ext(0x5D)},
      {"Home", TerminalKey::Home, Ext(0x47)},
      {"Up", TerminalKey::Up, Ext(0x48)},
      {"PgUp", TerminalKey::PgUp, Ext(0x49)},
      {"Left", TerminalKey::Left, Ext(0x4B)},
      {"Right", TerminalKey::Right, Ext(0x4D)},
      {"End", TerminalKey::End, Ext(0x4F)},
      {"Down", TerminalKey::Down, Ext(0x50)},
      {"PgDn", TerminalKey::PgDn, Ext(0x51)},
      {"Ins", TerminalKey::Ins, Ext(0x52)},
      {"Del", TerminalKey::Del, Ext(0x53)},
      {"Ctrl+Left", TerminalKey::CtrlLeft, Ext(0x73)},
      {"Ctrl+Right", TerminalKey::CtrlRight, Ext(0x74)},
      {"Ctrl+End", TerminalKey::CtrlEnd, Ext(0x75)},
      {"Ctrl+Home", TerminalKey::CtrlHome, Ext(0x77)},
      {"anything else", TerminalKey::Other, Ext(keys::kUnknown)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTerminalKey(c.key), c.codes);
  }
}

TEST(KeyDecodeTest, FunctionKeyNumbers) {
  struct Case {
    int number;
    TerminalKey key;
  };
  constexpr Case kCases[] = {
      {1, TerminalKey::F1},        {5, TerminalKey::F5},     {10, TerminalKey::F10},
      {11, TerminalKey::Other},    {12, TerminalKey::Other}, {13, TerminalKey::ShiftF1},
      {22, TerminalKey::ShiftF10}, {23, TerminalKey::Other}, {0, TerminalKey::Other},
      {-1, TerminalKey::Other},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(FunctionKey(c.number), c.key);
  }
}

TEST(KeyDecodeTest, TypedCharacters) {
  struct Case {
    const char* name;
    char32_t ch;
    KeyCodes codes;
  };
  const Case kCases[] = {
      {"letter", U'a', Ord('a')},
      {"Enter", 13, Ord(13)},
      {"Ctrl-J", 10, Ord(10)},
      {"Tab", 9, Ord(9)},
      {"Esc", 27, Ord(27)},
      {"Ctrl-H is Backspace", 8, Ord(8)},
      {"DEL is Backspace", 0x7F, Ord(8)},
      {"Ctrl-A", 1, Ord(1)},
      {"Ctrl-C", 3, Ord(3)},
      {"Ctrl-Z", 26, Ord(26)},
      {"Ctrl-backslash", 28, Ord(28)},
      {"Ctrl-@ is no extended prefix", 0, Ext(keys::kUnknown)},
      {"a umlaut", 0xE4, Ord(0x84)},
      {"sharp s", 0xDF, Ord(0xE1)},
      {"box line glyph", 0x2502, Ord(0xB3)},
      {"smiley glyph", 0x263A, Ord(0x01)},
      {"no-break space", 0xA0, Ord(0xFF)},
      {"euro sign ignored", 0x20AC, KeyCodes{}},
      {"C1 control ignored", 0x85, KeyCodes{}},
      {"CJK ignored", 0x4E2D, KeyCodes{}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTypedCharacter(c.ch), c.codes);
  }
}

}  // namespace
}  // namespace vorn
