// SPDX-License-Identifier: MIT
// The history of the document since it was loaded: each change (a typed
// edit, a clear, a table file loaded, an inversion, a map of code pages) is
// one step that holds only what it changed, so that undo puts it back and
// redo does it again. Every point between steps keeps the change flag the
// document had there; a save makes its point the saved one. Nothing here
// draws or reads a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/table.h"

namespace vorn {

struct Document;

// The oldest steps go first once there are more.
inline constexpr std::size_t kHistorySteps = 10000;

// What a clear or a table file load replaces besides the table.
struct DocumentNames {
  std::string fileName;
  std::string internalName;
  std::string description;
  friend bool operator==(const DocumentNames&, const DocumentNames&) = default;
};

struct EntryChange {
  std::uint8_t entry;
  std::uint8_t before;
  std::uint8_t after;
};

// Where a typed edit was made: its undo and redo put the cursor back there.
struct EditPlace {
  std::int16_t cursorPos = 0;
  std::uint8_t cursorRow = 1;
};

struct Step {
  Step() = default;
  Step(Step&&) = default;
  Step& operator=(Step&&) = default;
  // A copy holds names of its own.
  Step(const Step& other)
      : entries(other.entries),
        names(other.names ? std::make_unique<DocumentNames>(*other.names) : nullptr),
        place(other.place),
        changedAfter(other.changedAfter) {}
  Step& operator=(const Step& other) {
    if (this != &other) *this = Step(other);
    return *this;
  }

  std::vector<EntryChange> entries;      // the entries that differ, by entry
  std::unique_ptr<DocumentNames> names;  // the names the next undo or redo puts back; most
                                         // steps have none, and hold no room for them
  std::optional<EditPlace> place;        // a typed edit; none for a whole-table step
  bool changedAfter = false;             // the change flag at the point after the step
};

struct History {
  std::deque<Step> steps;
  std::size_t done = 0;         // steps[0 .. done) are in the document
  bool changedAtStart = false;  // the change flag at the point before the first step
};

// A new history for a document just loaded, with its change flag.
void StartHistory(History& history, bool changed);

// The change flag at point (0: before the first step kept, steps.size():
// after the last).
bool ChangedAt(const History& history, std::size_t point);

// Makes the document's table and, where names is given, its names and
// description those given, and its change flag changed, as one step; the
// steps undone before are dropped. place: a typed edit's cursor.
void ChangeDocument(Document& document, History& history, const TranslationTable& table,
                    const DocumentNames* names, bool changed,
                    std::optional<EditPlace> place = std::nullopt);

// Puts back what the last step done changed (Undo) or does the next step
// undone again (Redo); the document's change flag becomes that of the point
// reached. Null when there is none; else the step.
const Step* Undo(Document& document, History& history);
const Step* Redo(Document& document, History& history);

// A successful save: the current point's flag is clear, every other's set.
void MarkSaved(History& history);

// The names the document has now.
DocumentNames NamesOf(const Document& document);

// The memory the steps hold, in bytes (the records and what they point to).
std::size_t HistoryBytes(const History& history);

}  // namespace vorn
