// SPDX-License-Identifier: MIT
// The document's history on its own: what a step keeps, undo and redo, the
// change flag of each point and the saved point, and the oldest steps going
// once the history is full.
#include "configurator/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurator/state.h"
#include "core/table.h"

namespace vorn {
namespace {

Document Loaded() {
  Document document;
  document.contents.table = IdentityTable();
  document.contents.description = "Loaded";
  document.contents.internalName = "LOADED  ";
  document.fileName = "LOADED.COM";
  return document;
}

TranslationTable With(TranslationTable table, std::uint8_t entry, std::uint8_t value) {
  table[entry] = value;
  return table;
}

TEST(History, AStepKeepsOnlyWhatItChanged) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);

  ChangeDocument(document, history, With(document.contents.table, 0x41, 0x61), nullptr, true,
                 EditPlace{263, 1});
  ASSERT_EQ(history.steps.size(), 1u);
  const Step& edit = history.steps.back();
  ASSERT_EQ(edit.entries.size(), 1u);
  EXPECT_EQ(edit.entries[0].entry, 0x41);
  EXPECT_EQ(edit.entries[0].before, 0x41);
  EXPECT_EQ(edit.entries[0].after, 0x61);
  EXPECT_FALSE(edit.names);
  ASSERT_TRUE(edit.place);
  EXPECT_EQ(edit.place->cursorPos, 263);

  // A clear: the entries that differ, and the names it replaced.
  TranslationTable zero{};
  const DocumentNames names{"NULL", "NULL", "Maps all to 0"};
  ChangeDocument(document, history, zero, &names, true);
  const Step& clear = history.steps.back();
  EXPECT_EQ(clear.entries.size(), 255u);  // entry 0 was 0 already
  ASSERT_TRUE(clear.names);
  EXPECT_EQ(clear.names->fileName, "LOADED.COM");
  EXPECT_EQ(clear.names->description, "Loaded");
  EXPECT_FALSE(clear.place);
  EXPECT_EQ(document.fileName, "NULL");
  EXPECT_EQ(document.contents.description, "Maps all to 0");
}

// Each point keeps its own flag: a clear of an unchanged document leaves it
// clear, before and after, also when undone and redone.
TEST(History, UndoAndRedoWalkThePointsWithTheirFlags) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);
  const TranslationTable loaded = document.contents.table;
  const DocumentNames identity{"IDENT", "IDENT", "Identity mapping"};

  ChangeDocument(document, history, IdentityTable(), &identity, false);  // F2, nothing unsaved
  const TranslationTable edited = With(document.contents.table, 7, 8);
  ChangeDocument(document, history, edited, nullptr, true, EditPlace{31, 1});

  struct Point {
    const char* name;
    const Step* (*walk)(Document&, History&);
    bool done;
    TranslationTable table;
    std::string fileName;
    bool changed;
  };
  const std::vector<Point> walk = {
      {"undo the edit", Undo, true, loaded, "IDENT", false},
      {"undo the clear", Undo, true, loaded, "LOADED.COM", false},
      {"nothing to undo", Undo, false, loaded, "LOADED.COM", false},
      {"redo the clear", Redo, true, loaded, "IDENT", false},
      {"redo the edit", Redo, true, edited, "IDENT", true},
      {"nothing to redo", Redo, false, edited, "IDENT", true},
  };
  for (const Point& point : walk) {
    SCOPED_TRACE(point.name);
    EXPECT_EQ(point.walk(document, history) != nullptr, point.done);
    EXPECT_EQ(document.contents.table, point.table);
    EXPECT_EQ(document.fileName, point.fileName);
    EXPECT_EQ(document.tableChanged, point.changed);
  }
}

TEST(History, ANewChangeAfterAnUndoDropsTheStepsUndone) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);
  ChangeDocument(document, history, With(document.contents.table, 1, 2), nullptr, true);
  ChangeDocument(document, history, With(document.contents.table, 2, 3), nullptr, true);
  ASSERT_NE(Undo(document, history), nullptr);
  ChangeDocument(document, history, With(document.contents.table, 5, 6), nullptr, true);
  EXPECT_EQ(history.steps.size(), 2u);
  EXPECT_EQ(Redo(document, history), nullptr);
  ASSERT_NE(Undo(document, history), nullptr);
  EXPECT_EQ(document.contents.table, With(IdentityTable(), 1, 2));
}

// A save makes its point the one with the flag clear; undoing past it
// leaves a change that the file does not hold, and so does redoing past it.
TEST(History, TheSavedPointAloneIsUnchanged) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);
  for (std::uint8_t e = 1; e <= 3; ++e)
    ChangeDocument(document, history, With(document.contents.table, e, 0), nullptr, true);
  ASSERT_NE(Undo(document, history), nullptr);  // at point 2 of 3
  document.tableChanged = false;                // the save
  MarkSaved(history);
  const std::vector<bool> expected = {true, true, false, true};
  for (std::size_t point = 0; point < expected.size(); ++point) {
    SCOPED_TRACE(point);
    EXPECT_EQ(ChangedAt(history, point), expected[point]);
  }
  ASSERT_NE(Undo(document, history), nullptr);
  EXPECT_TRUE(document.tableChanged);
  ASSERT_NE(Redo(document, history), nullptr);
  EXPECT_FALSE(document.tableChanged);
  ASSERT_NE(Redo(document, history), nullptr);
  EXPECT_TRUE(document.tableChanged);
}

// The names a save gave are not undone as such: an undo of a clear after
// the save puts back the names the clear replaced, and its redo the names
// the document had at the undo, the save's.
TEST(History, RedoAfterASaveBringsBackTheSavedNames) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);
  const DocumentNames zero{"NULL", "NULL", "Maps all to 0"};
  ChangeDocument(document, history, TranslationTable{}, &zero, false);
  document.fileName = "SAVED.COM";
  document.contents.internalName = "SAVED   ";
  MarkSaved(history);
  ASSERT_NE(Undo(document, history), nullptr);
  EXPECT_EQ(document.fileName, "LOADED.COM");
  EXPECT_TRUE(document.tableChanged);
  ASSERT_NE(Redo(document, history), nullptr);
  EXPECT_EQ(document.fileName, "SAVED.COM");
  EXPECT_EQ(document.contents.internalName, "SAVED   ");
  EXPECT_FALSE(document.tableChanged);
}

// Full: the oldest step goes, and the point before the oldest kept has that
// step's flag.
TEST(History, KeepsTheNewestStepsOnceFull) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);
  for (std::size_t i = 0; i <= kHistorySteps; ++i) {
    const auto entry = static_cast<std::uint8_t>(i % 256);
    ChangeDocument(document, history,
                   With(document.contents.table, entry,
                        static_cast<std::uint8_t>(document.contents.table[entry] + 1)),
                   nullptr, true);
  }
  EXPECT_EQ(history.steps.size(), kHistorySteps);
  for (std::size_t i = 0; i < kHistorySteps; ++i) ASSERT_NE(Undo(document, history), nullptr);
  EXPECT_EQ(Undo(document, history), nullptr);
  // What is left is the oldest step's change, which can no longer be undone.
  EXPECT_EQ(document.contents.table, With(IdentityTable(), 0, 1));
  EXPECT_TRUE(document.tableChanged);
}

TEST(History, ALoadStartsAFreshHistory) {
  Document document = Loaded();
  History history;
  StartHistory(history, false);
  ChangeDocument(document, history, With(document.contents.table, 1, 2), nullptr, true);
  StartHistory(history, false);
  EXPECT_EQ(Undo(document, history), nullptr);
  EXPECT_EQ(Redo(document, history), nullptr);
}

}  // namespace
}  // namespace vorn
