// SPDX-License-Identifier: MIT
#include "console/scripted.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/keys.h"

namespace vorn {
namespace {

// A dialog's "discard what is waiting, then read" must see the next scripted
// keystroke; an extended key is one read.
TEST(ScriptedConsoleTest, KeystrokesArriveOnlyWhenRead) {
  ScriptedConsole con;
  con.Press('a').PressExtended(keys::kF3).Type("xy");
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('a'));
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), KeyValue::Extended(keys::kF3));
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.KeystrokesLeft(), 2u);
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('x'));
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('y'));
  EXPECT_THROW(con.ReadKey(), ScriptExhausted);
}

TEST(ScriptedConsoleTest, AMouseEventIsOneKeyWithItsEvent) {
  ScriptedConsole con;
  con.Click(12, 8).Press('a').PressMouse({MouseKind::WheelUp, 1, 25});
  EXPECT_EQ(con.ReadKey(), KeyValue::Mouse({MouseKind::Click, 12, 8}));
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('a'));
  EXPECT_EQ(con.ReadKey(), KeyValue::Mouse({MouseKind::WheelUp, 1, 25}));
}

TEST(ScriptedConsoleTest, TypeAheadIsWaitingBeforeTheScript) {
  ScriptedConsole con;
  con.Press('s').TypeAhead("ab");
  EXPECT_TRUE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('a'));
  EXPECT_TRUE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('b'));
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('s'));
}

// The break comes where it stands in the script, and from then on every read
// gives it and nothing waits: keys scripted after it are never read.
TEST(ScriptedConsoleTest, TheBreakStaysOnceRead) {
  ScriptedConsole con;
  con.Press('1').PressBreak().Press('2').TypeAhead("3");
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('3'));
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('1'));
  EXPECT_FALSE(con.Broken());
  EXPECT_EQ(con.ReadKey(), KeyValue::Break());
  EXPECT_TRUE(con.Broken());
  con.TypeAhead("4");
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), KeyValue::Break());
  EXPECT_EQ(con.KeystrokesLeft(), 1u);
}

// The hook runs at each wait, before the key is taken, and may script the
// key that the wait then reads.
TEST(ScriptedConsoleTest, TheStepHookRunsAtEveryWaitBeforeTheKey) {
  ScriptedConsole con;
  con.Press('a');
  std::vector<std::size_t> left;
  con.SetStepHook([&] {
    left.push_back(con.KeystrokesLeft());
    if (left.size() == 2) con.Press('b');
  });
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('a'));
  EXPECT_EQ(con.ReadKey(), KeyValue::Character('b'));
  EXPECT_EQ(left, (std::vector<std::size_t>{1, 0}));
  EXPECT_THROW(con.ReadKey(), ScriptExhausted);
  EXPECT_EQ(left.size(), 3u);
}

// While the terminal is smaller than 80x24 the keys pressed are lost but the
// two that quit, which are the break; keys typed ahead wait for it to grow.
// The Screen keeps its size throughout.
TEST(ScriptedConsoleTest, ATerminalTooSmallReadsOnlyTheQuitKeys) {
  struct Case {
    const char* name;
    int cols, rows;
    KeyValue pressed;        // while at that size, after 'u' was typed ahead
    KeyValue first, second;  // what the program reads, the terminal back at 80x25, 'z' pressed
  };
  const KeyValue u = KeyValue::Character('u');
  const KeyValue z = KeyValue::Character('z');
  const Case kCases[] = {
      {"80x24 is large enough", 80, 24, KeyValue::Character('q'), u, KeyValue::Character('q')},
      {"one column short drops a key", 79, 24, KeyValue::Character('q'), u, z},
      {"one row short drops a key", 80, 23, KeyValue::Extended(keys::kF10), u, z},
      {"a click is dropped", 40, 10, KeyValue::Mouse({MouseKind::Click, 1, 1}), u, z},
      {"Ctrl-C quits", 79, 24, KeyValue::Character(keys::kCtrlC), KeyValue::Break(),
       KeyValue::Break()},
      {"F3 quits", 80, 23, KeyValue::Extended(keys::kF3), KeyValue::Break(), KeyValue::Break()},
      {"the break stays the break", 10, 5, KeyValue::Break(), KeyValue::Break(), KeyValue::Break()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole con(80, 25);
    con.Resize(c.cols, c.rows);
    con.TypeAhead("u");
    EXPECT_EQ(con.KeyWaiting(), c.cols >= 80 && c.rows >= 24);
    if (c.pressed.kind == KeyValue::Kind::Break) {
      con.PressBreak();
    } else if (c.pressed.kind == KeyValue::Kind::Mouse) {
      con.PressMouse(c.pressed.mouse);
    } else if (c.pressed.kind == KeyValue::Kind::Extended) {
      con.PressExtended(c.pressed.code);
    } else {
      con.Press(c.pressed.code);
    }
    con.PressResize(80, 25).Press('z');
    EXPECT_EQ(con.ReadKey(), c.first);
    EXPECT_EQ(con.ReadKey(), c.second);
    EXPECT_EQ(con.screen().Cols(), 80);
    EXPECT_EQ(con.screen().Rows(), 25);
  }
}

TEST(ScriptedConsoleTest, SoundsAreRecordedAndScreenIsKept) {
  ScriptedConsole con(80, 25);
  con.Sound(440, 100);
  con.Sound(880, 50);
  EXPECT_EQ(con.Beeps(), 2);
  EXPECT_EQ(con.Sounds()[1], std::make_pair(880, 50));
  con.screen().GotoXY(3, 2);
  con.screen().Write("hi");
  EXPECT_EQ(con.Row(2).substr(0, 6), "  hi  ");
  EXPECT_EQ(con.Row(2).size(), 80u);
}

}  // namespace
}  // namespace vorn
