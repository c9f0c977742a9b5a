// SPDX-License-Identifier: MIT
// The document's history at its size: 10,000 steps made, then undone and
// redone one by one. Two kinds of step: a typed edit (one entry) and a
// whole-table step (every entry changed, as a clear or an inversion of a
// table that changes them all). The counters give the memory the steps hold:
// as the history counts it (bytes_held), and as the C library's allocator
// saw the heap grow while the steps were made (heap_bytes, its overhead per
// block included).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>

#include "configurator/history.h"
#include "configurator/state.h"
#include "core/table.h"

namespace {

using namespace vorn;

enum class Kind { TypedEdit, WholeTable };

// A history of kHistorySteps steps of kind, the document at its newest point.
void Fill(Document& document, History& history, Kind kind) {
  document.contents.table = IdentityTable();
  StartHistory(history, false);
  for (std::size_t i = 0; i < kHistorySteps; ++i) {
    TranslationTable table = document.contents.table;
    if (kind == Kind::TypedEdit) {
      const std::size_t entry = i % 256;
      table[entry] = static_cast<std::uint8_t>(table[entry] + 1);
      ChangeDocument(document, history, table, nullptr, true,
                     EditPlace{static_cast<std::int16_t>(4 * entry + 3), 1});
    } else {
      for (std::uint8_t& value : table) value = static_cast<std::uint8_t>(value + 1);
      ChangeDocument(document, history, table, nullptr, true);
    }
  }
}

void UndoAndRedoAll(benchmark::State& state, Kind kind) {
  Document document;
  History history;
  const std::size_t heapBefore = mallinfo2().uordblks;
  Fill(document, history, kind);
  const std::size_t heapAfter = mallinfo2().uordblks;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kHistorySteps; ++i)
      benchmark::DoNotOptimize(Undo(document, history));
    for (std::size_t i = 0; i < kHistorySteps; ++i)
      benchmark::DoNotOptimize(Redo(document, history));
  }
  state.counters["heap_bytes"] = static_cast<double>(heapAfter - heapBefore);
  state.counters["steps"] = static_cast<double>(history.steps.size());
  state.counters["bytes_held"] = static_cast<double>(HistoryBytes(history));
  state.counters["bytes_per_step"] =
      static_cast<double>(HistoryBytes(history)) / static_cast<double>(history.steps.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2 *
                          static_cast<std::int64_t>(kHistorySteps));
}

void MakeAll(benchmark::State& state, Kind kind) {
  for (auto _ : state) {
    Document document;
    History history;
    Fill(document, history, kind);
    benchmark::DoNotOptimize(history.steps.size());
  }
}

void BM_UndoRedoTypedEdits(benchmark::State& state) { UndoAndRedoAll(state, Kind::TypedEdit); }
void BM_UndoRedoWholeTableSteps(benchmark::State& state) {
  UndoAndRedoAll(state, Kind::WholeTable);
}
void BM_RecordTypedEdits(benchmark::State& state) { MakeAll(state, Kind::TypedEdit); }
void BM_RecordWholeTableSteps(benchmark::State& state) { MakeAll(state, Kind::WholeTable); }

BENCHMARK(BM_UndoRedoTypedEdits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoWholeTableSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTypedEdits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWholeTableSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
