// SPDX-License-Identifier: MIT
// A step keeps the entries it changed as (entry, before, after), so that
// undo and redo touch only those, and the names it replaced. Names are
// swapped with the document's at each undo and redo: a save between the step
// and its undo gives the document new names that the step did not make, and
// the redo brings back those, the names the document had when it was undone.
#include "configurator/history.h"

#include <utility>

#include "configurator/state.h"

namespace vorn {

namespace {

void SwapNames(Document& document, DocumentNames& names) {
  std::swap(document.fileName, names.fileName);
  std::swap(document.contents.internalName, names.internalName);
  std::swap(document.contents.description, names.description);
}

}  // namespace

void StartHistory(History& history, bool changed) {
  history.steps.clear();
  history.done = 0;
  history.changedAtStart = changed;
}

bool ChangedAt(const History& history, std::size_t point) {
  return point == 0 ? history.changedAtStart : history.steps[point - 1].changedAfter;
}

void ChangeDocument(Document& document, History& history, const TranslationTable& table,
                    const DocumentNames* names, bool changed, std::optional<EditPlace> place) {
  Step step;
  TranslationTable& now = document.contents.table;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] != table[i] || (place && i == static_cast<std::size_t>(place->cursorPos / 4)))
      step.entries.push_back({static_cast<std::uint8_t>(i), now[i], table[i]});
  }
  step.entries.shrink_to_fit();
  now = table;
  if (names != nullptr) {
    step.names = std::make_unique<DocumentNames>(*names);
    SwapNames(document, *step.names);
  }
  step.place = place;
  step.changedAfter = changed;
  document.tableChanged = changed;

  history.steps.erase(history.steps.begin() + static_cast<std::ptrdiff_t>(history.done),
                      history.steps.end());
  history.steps.push_back(std::move(step));
  if (history.steps.size() > kHistorySteps) {
    history.changedAtStart = history.steps.front().changedAfter;
    history.steps.pop_front();
  }
  history.done = history.steps.size();
}

const Step* Undo(Document& document, History& history) {
  if (history.done == 0) return nullptr;
  Step& step = history.steps[--history.done];
  for (const EntryChange& change : step.entries)
    document.contents.table[change.entry] = change.before;
  if (step.names) SwapNames(document, *step.names);
  document.tableChanged = ChangedAt(history, history.done);
  return &step;
}

const Step* Redo(Document& document, History& history) {
  if (history.done == history.steps.size()) return nullptr;
  Step& step = history.steps[history.done++];
  for (const EntryChange& change : step.entries)
    document.contents.table[change.entry] = change.after;
  if (step.names) SwapNames(document, *step.names);
  document.tableChanged = step.changedAfter;
  return &step;
}

void MarkSaved(History& history) {
  history.changedAtStart = history.done != 0;
  for (std::size_t i = 0; i < history.steps.size(); ++i)
    history.steps[i].changedAfter = i + 1 != history.done;
}

DocumentNames NamesOf(const Document& document) {
  return {document.fileName, document.contents.internalName, document.contents.description};
}

std::size_t HistoryBytes(const History& history) {
  std::size_t bytes = sizeof history;
  for (const Step& step : history.steps) {
    bytes += sizeof step + step.entries.capacity() * sizeof(EntryChange);
    if (step.names) {
      bytes += sizeof *step.names;
      // Short texts live inside the string itself.
      for (const std::string* text :
           {&step.names->fileName, &step.names->internalName, &step.names->description}) {
        if (text->capacity() > std::string().capacity()) bytes += text->capacity() + 1;
      }
    }
  }
  return bytes;
}

}  // namespace vorn
