// SPDX-License-Identifier: MIT
#include "console/scripted.h"

#include <gtest/gtest.h>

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
