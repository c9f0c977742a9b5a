// SPDX-License-Identifier: MIT
// The key decoding tables (terminal keys to scan codes, typed characters to
// codes of the display code page) and the parser for what the terminal library leaves
// undecoded. Nothing here reads a terminal.
#include "console/key_decode.h"

#include <string_view>

#include "console/keys.h"

namespace vorn {

namespace {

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
    {TerminalKey::ShiftF1, keys::kShiftF1},
    {TerminalKey::ShiftF2, keys::kShiftF2},
    {TerminalKey::ShiftF3, keys::kShiftF3},
    {TerminalKey::ShiftF4, keys::kShiftF4},
    {TerminalKey::ShiftF5, keys::kShiftF5},
    {TerminalKey::ShiftF6, keys::kShiftF6},
    {TerminalKey::ShiftF7, keys::kShiftF7},
    {TerminalKey::ShiftF8, keys::kShiftF8},
    {TerminalKey::ShiftF9, keys::kShiftF9},
    {TerminalKey::ShiftF10, keys::kShiftF10},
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

// The sequences that terminals and multiplexers send for the editing keys
// and the first function keys whatever their description lists: the VT220
// forms (Esc [ n ~, as tmux and screen send Home and End), the xterm forms of
// Home and End in both cursor modes, the VT100 keypad's PF1 to PF4, the rxvt
// forms of F1 to F4 and the Linux console's F1 to F5. Each is written as it
// follows the Esc. A terminal description's own strings never get here: the
// terminal library decodes them first, so what they mean there stands.
struct SequenceEntry {
  std::u32string_view sequence;
  TerminalKey key;
};

constexpr SequenceEntry kCommonSequences[] = {
    {U"[1~", TerminalKey::Home}, {U"[7~", TerminalKey::Home}, {U"[H", TerminalKey::Home},
    {U"OH", TerminalKey::Home},  {U"[4~", TerminalKey::End},  {U"[8~", TerminalKey::End},
    {U"[F", TerminalKey::End},   {U"OF", TerminalKey::End},   {U"[2~", TerminalKey::Ins},
    {U"[3~", TerminalKey::Del},  {U"[5~", TerminalKey::PgUp}, {U"[6~", TerminalKey::PgDn},
    {U"[11~", TerminalKey::F1},  {U"[12~", TerminalKey::F2},  {U"[13~", TerminalKey::F3},
    {U"[14~", TerminalKey::F4},  {U"OP", TerminalKey::F1},    {U"OQ", TerminalKey::F2},
    {U"OR", TerminalKey::F3},    {U"OS", TerminalKey::F4},    {U"[[A", TerminalKey::F1},
    {U"[[B", TerminalKey::F2},   {U"[[C", TerminalKey::F3},   {U"[[D", TerminalKey::F4},
    {U"[[E", TerminalKey::F5},
};

// The Linux console's function keys put a second [ after Esc [, where any
// other terminal would have ended the sequence.
constexpr std::u32string_view kLinuxFunctionKeyPrefix = U"[[";

TerminalKey CommonSequenceKey(std::u32string_view sequence) {
  for (const SequenceEntry& e : kCommonSequences) {
    if (e.sequence == sequence) return e.key;
  }
  return TerminalKey::Other;
}

constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kSpace = 0x20;
constexpr int kMaxSequenceLength = 32;

// What introduces a control sequence after Esc: CSI and SS3.
bool OpensSequence(char32_t ch) { return ch == U'[' || ch == U'O'; }
bool IsFinalByte(char32_t ch) { return ch >= 0x40 && ch <= 0x7E; }

void Append(DecodedInput& out, const KeyValue& key) { out.keys.push_back(key); }

}  // namespace

KeyValue DecodeTerminalKey(TerminalKey key) {
  if (key == TerminalKey::Backspace) return KeyValue::Character(keys::kBackspace);
  if (key == TerminalKey::Enter) return KeyValue::Character(keys::kEnter);
  for (const ScanEntry& e : kScanCodes) {
    if (e.key == key) return KeyValue::Extended(e.scanCode);
  }
  return KeyValue::Extended(keys::kUnknown);
}

std::optional<KeyValue> DecodeTypedCharacter(char32_t ch, const TypedCharacterCode& codeOf) {
  // Ctrl-@ (NUL) is the code a DOS program reads as the start of an extended
  // key; it stands for none here.
  if (ch == 0) return KeyValue::Extended(keys::kUnknown);
  if (ch == kDelete) return KeyValue::Character(keys::kBackspace);
  if (ch == kLineFeed) return KeyValue::Character(static_cast<std::uint8_t>(kLineFeed));
  if (ch < kSpace) return KeyValue::Character(static_cast<std::uint8_t>(ch));
  if (!codeOf) return std::nullopt;
  if (const std::optional<std::uint8_t> code = codeOf(ch)) return KeyValue::Character(*code);
  return std::nullopt;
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

bool DecodeMouseReport(const MouseReport& report, MouseEvent& event) {
  if (report.x < 0 || report.y < 0) return false;
  switch (report.action) {
    case MouseAction::LeftPressed:
      event.kind = MouseKind::Click;
      break;
    case MouseAction::WheelUp:
      event.kind = MouseKind::WheelUp;
      break;
    case MouseAction::WheelDown:
      event.kind = MouseKind::WheelDown;
      break;
    case MouseAction::Other:
      return false;
  }
  event.col = report.x + 1;
  event.row = report.y + 1;
  return true;
}

FeedResult KeyParser::Feed(const KeyEvent& event, DecodedInput& out) {
  if (state_ == State::Escape) return FeedEscape(event, out);
  if (state_ == State::Sequence) return FeedSequence(event, out);
  switch (event.kind) {
    case KeyEvent::Kind::Character:
      if (event.ch == keys::kEsc) {
        state_ = State::Escape;
      } else {
        if (const std::optional<KeyValue> key = DecodeTypedCharacter(event.ch, codeOf_)) {
          Append(out, *key);
        } else {
          ++out.lacking;
        }
      }
      break;
    case KeyEvent::Kind::Key:
      Append(out, DecodeTerminalKey(event.key));
      break;
    case KeyEvent::Kind::Mouse: {
      MouseEvent mouse;
      if (DecodeMouseReport(event.mouse, mouse)) Append(out, KeyValue::Mouse(mouse));
      break;
    }
    case KeyEvent::Kind::NoMoreInput:
      break;
  }
  return FeedResult::Taken;
}

FeedResult KeyParser::FeedEscape(const KeyEvent& event, DecodedInput& out) {
  state_ = State::Ground;
  if (event.kind == KeyEvent::Kind::Character) {
    if (OpensSequence(event.ch)) {
      state_ = State::Sequence;
      sequenceLength_ = 0;
      sequence_.assign(1, event.ch);
      return FeedResult::Taken;
    }
    if (event.ch >= kSpace && event.ch != kDelete) {
      Append(out, DecodeTerminalKey(TerminalKey::Other));  // Alt and a character
      return FeedResult::Taken;
    }
  }
  Append(out, KeyValue::Character(keys::kEsc));
  if (event.kind == KeyEvent::Kind::Character) return FeedResult::ReadAgain;
  return Feed(event, out);
}

FeedResult KeyParser::FeedSequence(const KeyEvent& event, DecodedInput& out) {
  const bool character = event.kind == KeyEvent::Kind::Character;
  if (character) sequence_.push_back(event.ch);
  if (character && (!IsFinalByte(event.ch) || sequence_ == kLinuxFunctionKeyPrefix) &&
      ++sequenceLength_ < kMaxSequenceLength) {
    return FeedResult::Taken;
  }
  state_ = State::Ground;
  // Only a sequence that reached its final byte can be a key.
  Append(out, DecodeTerminalKey(character ? CommonSequenceKey(sequence_) : TerminalKey::Other));
  // A key or mouse report the library recognised after a sequence cut short
  // is one of its own.
  if (event.kind != KeyEvent::Kind::Character) return Feed(event, out);
  return FeedResult::Taken;
}

}  // namespace vorn
