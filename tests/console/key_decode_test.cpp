// SPDX-License-Identifier: MIT
#include "console/key_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"

namespace vorn {
namespace {

KeyValue Ext(std::uint8_t scan) { return KeyValue::Extended(scan); }
KeyValue Ord(std::uint8_t code) { return KeyValue::Character(code); }
// An empty result means the character gives no key, which differs from an extended key with the
// code kUnknown.
constexpr std::optional<KeyValue> kNoKey;

// The keys in the form of the PC's keyboard buffer, which the tables below
// are written in: an ordinary code, or 0 and a scan code; a mouse event
// stands as 0 and kMouse, its event kept beside.
constexpr std::uint8_t kExtended = 0;
// A mark used in these tables alone. The ordinary code 0xFE can be typed too, but it stands
// without a 0 before it, so the two do not mix.
constexpr std::uint8_t kMouse = 0xFE;

// The function keys run in sequence: F1 is 0x3B and F10 is 0x3B + 9 = 0x44, while Shift+F1 is 0x54
// and Shift+F5 is 0x54 + 4 = 0x58. Backspace and the keypad's Enter come out as ordinary codes,
// the same as when they arrive as characters.
TEST(KeyDecodeTest, TerminalKeys) {
  struct Case {
    const char* name;
    TerminalKey key;
    KeyValue codes;
  };
  const Case kCases[] = {
      {"Backspace key", TerminalKey::Backspace, Ord(8)},
      {"keypad Enter", TerminalKey::Enter, Ord(13)},
      {"F1", TerminalKey::F1, Ext(0x3B)},
      {"F3", TerminalKey::F3, Ext(0x3D)},
      {"F10", TerminalKey::F10, Ext(0x44)},
      {"Shift+F1", TerminalKey::ShiftF1, Ext(0x54)},
      {"Shift+F2", TerminalKey::ShiftF2, Ext(0x55)},
      {"Shift+F5", TerminalKey::ShiftF5, Ext(0x58)},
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

// Numbers 1 to 10 are the plain keys and 13 to 22 the shifted ones, 12 higher: 22 - 12 = 10 gives
// Shift+F10. The gap at 11 and 12 and numbers outside both ranges, zero and negative ones
// included, give Other.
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

// A display code page of a small made-up kind, as the program would give it:
// ASCII, a few glyphs above 0x7F (0xFE the code of a mouse report's marker),
// and a glyph that shows a control code.
std::optional<std::uint8_t> SmallPage(char32_t ch) {
  if (ch >= U' ' && ch <= U'~') return static_cast<std::uint8_t>(ch);
  if (ch == U'ä') return std::uint8_t{0x84};
  if (ch == U'ß') return std::uint8_t{0xE1};
  if (ch == U'■') return std::uint8_t{0xFE};
  if (ch == U'☺') return std::uint8_t{0x01};
  return std::nullopt;
}

// The control keys are the console's own; every other character is the
// display code page's to give a code or none.
TEST(KeyDecodeTest, TypedCharacters) {
  struct Case {
    const char* name;
    char32_t ch;
    std::optional<KeyValue> codes;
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
      {"smiley glyph", 0x263A, Ord(0x01)},
      {"a character the page lacks", 0x20AC, kNoKey},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTypedCharacter(c.ch, SmallPage), c.codes);
  }
  // Without a page only the control keys enter codes.
  EXPECT_EQ(DecodeTypedCharacter(U'a', TypedCharacterCode{}), kNoKey);
  EXPECT_EQ(DecodeTypedCharacter(13, TypedCharacterCode{}), Ord(13));
}

KeyEvent Ch(char32_t c) { return KeyEvent::Character(c); }
KeyEvent Key(TerminalKey k) { return KeyEvent::Key(k); }
const KeyEvent kEsc = KeyEvent::Character(0x1B);
// Stands for a pause in the input. It is what lets the parser settle an Esc or an unfinished
// sequence it is still holding.
const KeyEvent kNoMore = KeyEvent::NoMoreInput();

std::vector<KeyEvent> Text(const std::string& text) {
  std::vector<KeyEvent> events;
  // The cast keeps a byte above 0x7F from being widened as a negative number into a huge character
  // value.
  for (char c : text) events.push_back(Ch(static_cast<unsigned char>(c)));
  return events;
}

// Strings several pieces into one stream, so a case can put single events and whole texts side by
// side.
std::vector<KeyEvent> Join(std::initializer_list<std::vector<KeyEvent>> parts) {
  std::vector<KeyEvent> events;
  for (const auto& part : parts) events.insert(events.end(), part.begin(), part.end());
  return events;
}

// Feeds the events as a terminal library would deliver them. A character the
// parser gives back is delivered once more, as the library does when nothing
// it knows begins with it.
struct Parsed {
  // Flat list: an ordinary key takes one entry, an extended key or a mouse event two.
  std::vector<std::uint8_t> codes;
  std::vector<MouseEvent> mice;
  // How many events the parser handed back to be fed again.
  int readAgain = 0;
  // Whether the parser was still holding input after the last event.
  bool open = false;
};

Parsed Parse(const std::vector<KeyEvent>& events) {
  KeyParser parser(SmallPage);
  DecodedInput decoded;
  Parsed out;
  for (const KeyEvent& e : events) {
    if (parser.Feed(e, decoded) == FeedResult::ReadAgain) {
      ++out.readAgain;
      EXPECT_EQ(parser.Feed(e, decoded), FeedResult::Taken);
    }
  }
  for (const KeyValue& key : decoded.keys) {
    if (key.kind == KeyValue::Kind::Character) {
      out.codes.push_back(key.code);
    } else if (key.kind == KeyValue::Kind::Extended) {
      out.codes.insert(out.codes.end(), {kExtended, key.code});
    } else {
      out.codes.insert(out.codes.end(), {kExtended, kMouse});
      out.mice.push_back(key.mouse);
    }
  }
  out.open = parser.Open();
  return out;
}

// Typed characters are codes of the display code page: the control keys as
// ever, a character the page lacks none, and the parser counts those so that
// the backend can beep.
TEST(KeyParserTest, TypedCharactersTheDisplayCodePageLacks) {
  KeyParser parser(SmallPage);
  DecodedInput decoded;
  for (char32_t ch : {U'ä', U'Ж', U'\u20AC', U'A'}) parser.Feed(Ch(ch), decoded);
  EXPECT_EQ(decoded.keys, (std::vector<KeyValue>{Ord(0x84), Ord('A')}));
  EXPECT_EQ(decoded.lacking, 2);
  // Esc and a character the page lacks is an Alt combination, not a lack.
  decoded.clear();
  parser.Feed(kEsc, decoded);
  parser.Feed(Ch(U'Ж'), decoded);
  EXPECT_EQ(decoded.keys, std::vector<KeyValue>{Ext(keys::kUnknown)});
  EXPECT_EQ(decoded.lacking, 0);
}

// The unknown key in the flat form of the tables, which write it out as 0, 0xFF where other codes
// stand beside it.
constexpr std::uint8_t kNoMeaning[] = {kExtended, keys::kUnknown};

// After an Esc the parser waits, and the next event decides. A printable character makes one
// unknown key of the two, unless it is [ or O, which open a sequence. A control character, DEL or
// another Esc releases the Esc as a key and is handed back to be read afresh. A key from the
// library releases the Esc too but is taken at once. A pause releases the Esc alone.
TEST(KeyParserTest, EventSequences) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<std::uint8_t> codes;
    // Zero except where a control character, DEL or a second Esc follows an Esc.
    int readAgain = 0;
  };
  const std::vector<std::uint8_t> noMeaning(std::begin(kNoMeaning), std::end(kNoMeaning));
  // The limit of 32 counts what follows the bracket. With 33 ones, 32 are swallowed into one
  // unknown key and the last is typed text; with 31 ones, the ~ is the 32nd and ends the sequence
  // normally. In the split case, [1 is closed by the pause as one unknown key, so ;5X arrives as
  // four characters less the bracketed part: ; 5 and X. For Esc Esc, the first comes out, the
  // second is fed again and held, and the pause releases it.
  const Case kCases[] = {
      {"typed characters and keys",
       {Ch('a'), Key(TerminalKey::F3), Ch(0xE4), Ch(0x20AC)},
       {'a', 0, 0x3D, 0x84}},
      {"nothing more with nothing open", {kNoMore}, {}},
      {"lone Esc", {kEsc, kNoMore}, {27}},
      {"Esc, then typing after a pause", {kEsc, kNoMore, Ch('x')}, {27, 'x'}},
      {"Alt+letter", {kEsc, Ch('x')}, noMeaning},
      {"Alt+digit", {kEsc, Ch('5')}, noMeaning},
      {"Alt+Space", {kEsc, Ch(' ')}, noMeaning},
      {"Alt+Space, then space", {kEsc, Ch(' '), Ch(' ')}, {0, 0xFF, ' '}},
      {"Alt+a umlaut", {kEsc, Ch(0xE4)}, noMeaning},
      {"Alt+letter, then a letter", {kEsc, Ch('x'), Ch('y')}, {0, 0xFF, 'y'}},
      {"Esc then a function key", {kEsc, Key(TerminalKey::F1)}, {27, 0, 0x3B}},
      {"Esc then the Backspace key", {kEsc, Key(TerminalKey::Backspace)}, {27, 8}},
      {"Esc then an unknown key", {kEsc, Key(TerminalKey::Other)}, {27, 0, 0xFF}},
      {"Esc then Esc", {kEsc, kEsc, kNoMore}, {27, 27}, 1},
      {"Esc then Enter", {kEsc, Ch(13)}, {27, 13}, 1},
      {"Esc then Ctrl-C", {kEsc, Ch(3)}, {27, 3}, 1},
      {"Esc then DEL", {kEsc, Ch(0x7F)}, {27, 8}, 1},
      {"unknown CSI sequence", Join({{kEsc}, Text("[99~")}), noMeaning},
      {"unknown SS3 sequence", Join({{kEsc}, Text("Ox")}), noMeaning},
      {"unknown sequence, then a letter", Join({{kEsc}, Text("[1;9Xq")}), {0, 0xFF, 'q'}},
      {"Esc [ alone", {kEsc, Ch('['), kNoMore}, noMeaning},
      {"sequence split where input stops: the rest is text",
       Join({{kEsc}, Text("[1"), {kNoMore}, Text(";5X")}),
       {0, 0xFF, ';', '5', 'X'}},
      {"split before the [", Join({{kEsc, kNoMore}, Text("[A")}), {27, '[', 'A'}},
      {"a key inside an unknown sequence",
       Join({{kEsc}, Text("[1"), {Key(TerminalKey::Up)}}),
       {0, 0xFF, 0, 0x48}},
      {"a sequence ends after 32 characters",
       Join({{kEsc}, Text("[" + std::string(33, '1'))}),
       {0, 0xFF, '1'}},
      {"31 characters and a final byte are one key",
       Join({{kEsc}, Text("[" + std::string(31, '1') + "~")}), noMeaning},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = Parse(c.events);
    EXPECT_EQ(parsed.codes, c.codes);
    EXPECT_EQ(parsed.readAgain, c.readAgain);
    // Every case ends with nothing held back, so no later key could be swallowed by what came
    // before.
    EXPECT_FALSE(parsed.open);
  }
}

// Each piece may come in a read of its own: nothing is decided before the
// sequence's final byte, or before input stops.
TEST(KeyParserTest, OpenUntilTheSequenceEnds) {
  KeyParser parser(SmallPage);
  DecodedInput decoded;
  const std::vector<KeyValue>& codes = decoded.keys;
  for (const KeyEvent& e : Join({{kEsc}, Text("[1;5")})) {
    EXPECT_EQ(parser.Feed(e, decoded), FeedResult::Taken);
    EXPECT_TRUE(parser.Open());
    EXPECT_TRUE(codes.empty());
  }
  parser.Feed(Ch('X'), decoded);
  EXPECT_FALSE(parser.Open());
  EXPECT_EQ(codes, std::vector<KeyValue>{Ext(keys::kUnknown)});

  decoded.clear();
  parser.Feed(kEsc, decoded);
  EXPECT_TRUE(parser.Open());
  EXPECT_TRUE(codes.empty());
  parser.Feed(kNoMore, decoded);
  EXPECT_FALSE(parser.Open());
  EXPECT_EQ(codes, std::vector<KeyValue>{Ord(keys::kEsc)});
}

// What terminals and multiplexers send for the editing keys and F1 to F5
// where the terminal description does not list it (tmux under
// TERM=xterm-256color, screen, the Linux console, rxvt): the key, whatever
// comes next; anything near them that is no such key stays one key with no
// meaning.
TEST(KeyParserTest, CommonSequencesOfTheEditingAndFunctionKeys) {
  struct Case {
    const char* sequence;  // after the Esc
    std::uint8_t scanCode;
  };
  // A match must be exact. Case counts, so [H is Home but [h is not; so do extra characters, so
  // [1~ is Home but [01~, [ 1~ and [1;5H are not. After [[ one more character ends the sequence
  // whatever it is, so [[[ is complete. The unknown rows matter as much as the others: each must
  // be swallowed whole and not leak its tail as typed text.
  constexpr Case kCases[] = {
      {"[1~", keys::kHome},      {"[7~", keys::kHome},     {"[H", keys::kHome},
      {"OH", keys::kHome},       {"[4~", keys::kEnd},      {"[8~", keys::kEnd},
      {"[F", keys::kEnd},        {"OF", keys::kEnd},       {"[2~", keys::kIns},
      {"[3~", keys::kDel},       {"[5~", keys::kPgUp},     {"[6~", keys::kPgDn},
      {"[11~", keys::kF1},       {"[12~", keys::kF2},      {"[13~", keys::kF3},
      {"[14~", keys::kF4},       {"OP", keys::kF1},        {"OQ", keys::kF2},
      {"OR", keys::kF3},         {"OS", keys::kF4},        {"[[A", keys::kF1},
      {"[[B", keys::kF2},        {"[[C", keys::kF3},       {"[[D", keys::kF4},
      {"[[E", keys::kF5},        {"[9~", keys::kUnknown},  {"[15~", keys::kUnknown},
      {"[1;5H", keys::kUnknown}, {"[0~", keys::kUnknown},  {"[[F", keys::kUnknown},
      {"[[[", keys::kUnknown},   {"Oh", keys::kUnknown},   {"[h", keys::kUnknown},
      {"OT", keys::kUnknown},    {"[ 1~", keys::kUnknown}, {"[01~", keys::kUnknown},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sequence);
    // On its own, with no pause after it: the final byte must be enough to settle the key.
    const Parsed alone = Parse(Join({{kEsc}, Text(c.sequence)}));
    EXPECT_EQ(alone.codes, (std::vector<std::uint8_t>{kExtended, c.scanCode}));
    EXPECT_FALSE(alone.open);
    EXPECT_EQ(alone.readAgain, 0);
    // Typing straight after it, and the same key twice, as a held key sends it.
    const Parsed followed =
        Parse(Join({{kEsc}, Text(c.sequence), {kEsc}, Text(c.sequence), Text("x")}));
    // For [1~ this is 0, kHome, 0, kHome, x. A parser that waited for one more character would
    // lose the second Esc or the x.
    EXPECT_EQ(followed.codes,
              (std::vector<std::uint8_t>{kExtended, c.scanCode, kExtended, c.scanCode, 'x'}));
  }
}

// A sequence cut short is no key, even where what came would have begun
// one: the Linux console's Esc [ [ waits for its letter, and what arrives
// after input stopped is text.
TEST(KeyParserTest, CommonSequencesCutShortAreNoKey) {
  const std::vector<std::uint8_t> noMeaning(std::begin(kNoMeaning), std::end(kNoMeaning));
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<std::uint8_t> codes;
  };
  // Without the pause, [[A would be F1 and [1~ would be Home. The pause closes what is held as one
  // unknown key, and the late A or ~ then starts from nothing and is plain text. A key the library
  // knows closes the sequence in the same way and still comes out itself.
  const Case kCases[] = {
      {"Esc [ [ where input stops", Join({{kEsc}, Text("[["), {kNoMore}}), noMeaning},
      {"Esc [ [ and, after a pause, A",
       Join({{kEsc}, Text("[["), {kNoMore}, Text("A")}),
       {0, keys::kUnknown, 'A'}},
      {"Esc [ 1 and, after a pause, ~",
       Join({{kEsc}, Text("[1"), {kNoMore}, Text("~")}),
       {0, keys::kUnknown, '~'}},
      {"Esc [ [ and a key the library knows",
       Join({{kEsc}, Text("[["), {Key(TerminalKey::Up)}}),
       {0, keys::kUnknown, 0, keys::kUp}},
      {"Esc O and a pause", Join({{kEsc}, Text("O"), {kNoMore}}), noMeaning},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = Parse(c.events);
    EXPECT_EQ(parsed.codes, c.codes);
    EXPECT_FALSE(parsed.open);
  }
}

// --- Mouse reports ---------------------------------------------------------

KeyEvent Mouse(MouseAction action, int x, int y) { return KeyEvent::Mouse({action, x, y}); }

// Reports count cells from 0 and events from 1, so a press at 9, 6 is a click at 10, 7. A negative
// column or row is refused, as is an action that is neither a left press nor a wheel step. Columns
// past a byte's reach of older reports are kept: 249 becomes 250.
TEST(KeyDecodeTest, MouseReports) {
  struct Case {
    const char* name;
    MouseReport report;
    bool decoded;
    MouseEvent event;
  };
  const Case kCases[] = {
      {"press in the top-left cell",
       {MouseAction::LeftPressed, 0, 0},
       true,
       {MouseKind::Click, 1, 1}},
      {"press on a To cell", {MouseAction::LeftPressed, 9, 6}, true, {MouseKind::Click, 10, 7}},
      {"press beyond column 223",
       {MouseAction::LeftPressed, 249, 19},
       true,
       {MouseKind::Click, 250, 20}},
      {"wheel up", {MouseAction::WheelUp, 40, 8}, true, {MouseKind::WheelUp, 41, 9}},
      {"wheel down", {MouseAction::WheelDown, 40, 8}, true, {MouseKind::WheelDown, 41, 9}},
      {"a release or another button", {MouseAction::Other, 9, 6}, false, {}},
      {"left of the screen", {MouseAction::LeftPressed, -1, 6}, false, {}},
      {"above the screen", {MouseAction::WheelUp, 9, -1}, false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MouseEvent event;
    EXPECT_EQ(DecodeMouseReport(c.report, event), c.decoded);
    // When a report is refused only the return value counts, and nothing is asked of the event.
    if (c.decoded) {
      EXPECT_EQ(event, c.event);
    }
  }
}

// A mouse event is kExtended and kMouse among the other codes, with its event
// kept in the same order; a report that is no event gives nothing.
TEST(KeyParserTest, MouseReportsAmongKeys) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<std::uint8_t> codes;
    std::vector<MouseEvent> mice;
  };
  const MouseEvent click{MouseKind::Click, 10, 7};
  const MouseEvent wheel{MouseKind::WheelDown, 1, 25};
  // A mouse report acts on held input as a library key does: a waiting Esc comes out as a key
  // first, and an unfinished [1 becomes one unknown key, then the click follows. The character
  // U+25A0 is typed as the single code 0xFE and adds nothing to the list of events.
  const Case kCases[] = {
      {"a click between keys",
       {Ch('a'), Mouse(MouseAction::LeftPressed, 9, 6), Key(TerminalKey::F3)},
       {'a', 0, kMouse, 0, keys::kF3},
       {click}},
      {"two events in order",
       {Mouse(MouseAction::LeftPressed, 9, 6), Mouse(MouseAction::WheelDown, 0, 24)},
       {0, kMouse, 0, kMouse},
       {click, wheel}},
      {"a release gives nothing", {Mouse(MouseAction::Other, 9, 6), Ch('b')}, {'b'}, {}},
      {"a typed 0xFE is a character, no event", {Ch(0x25A0)}, {0xFE}, {}},
      {"Esc, then a click",
       {kEsc, Mouse(MouseAction::LeftPressed, 9, 6)},
       {27, 0, kMouse},
       {click}},
      {"a click cuts an unknown sequence short",
       Join({{kEsc}, Text("[1"), {Mouse(MouseAction::LeftPressed, 9, 6)}}),
       {0, keys::kUnknown, 0, kMouse},
       {click}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = Parse(c.events);
    EXPECT_EQ(parsed.codes, c.codes);
    // Compared apart from the codes, which show where an event stood but not its kind or cell.
    EXPECT_EQ(parsed.mice, c.mice);
    EXPECT_FALSE(parsed.open);
  }
}

}  // namespace
}  // namespace vorn
