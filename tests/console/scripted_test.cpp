// SPDX-License-Identifier: MIT
#include "console/scripted.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace vorn {
namespace {

// A dialog's "discard what is waiting, then read" must see the next scripted
// keystroke, and an extended key's second byte must count as waiting.
TEST(ScriptedConsoleTest, KeystrokesArriveOnlyWhenRead) {
  ScriptedConsole con;
  con.Press('a').PressExtended(keys::kF3).Type("xy");
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), keys::kExtended);
  EXPECT_TRUE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), keys::kF3);
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.KeystrokesLeft(), 2u);
  EXPECT_EQ(con.ReadKey(), 'x');
  EXPECT_EQ(con.ReadKey(), 'y');
  EXPECT_THROW(con.ReadKey(), ScriptExhausted);
}

// A mouse event is an extended key, kMouse, whose event the console keeps
// until the next one.
TEST(ScriptedConsoleTest, AMouseEventReadsAsAnExtendedKeyWithItsEvent) {
  ScriptedConsole con;
  con.Click(12, 8).Press('a').PressMouse({MouseKind::WheelUp, 1, 25});
  EXPECT_EQ(con.ReadKey(), keys::kExtended);
  EXPECT_TRUE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), keys::kMouse);
  EXPECT_EQ(con.LastMouse(), (MouseEvent{MouseKind::Click, 12, 8}));
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_EQ(con.LastMouse(), (MouseEvent{MouseKind::Click, 12, 8}));
  EXPECT_EQ(con.ReadKey(), keys::kExtended);
  EXPECT_EQ(con.ReadKey(), keys::kMouse);
  EXPECT_EQ(con.LastMouse(), (MouseEvent{MouseKind::WheelUp, 1, 25}));
}

TEST(ScriptedConsoleTest, TypeAheadIsWaitingBeforeTheScript) {
  ScriptedConsole con;
  con.Press('s').TypeAhead("ab");
  EXPECT_TRUE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_TRUE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), 'b');
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_EQ(con.ReadKey(), 's');
}

TEST(ScriptedConsoleTest, BreakThrowsWhereItStands) {
  ScriptedConsole con;
  con.Press('1').PressBreak().Press('2');
  EXPECT_EQ(con.ReadKey(), '1');
  EXPECT_FALSE(con.KeyWaiting());
  EXPECT_THROW(con.ReadKey(), ScriptedBreak);
  EXPECT_EQ(con.ReadKey(), '2');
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
