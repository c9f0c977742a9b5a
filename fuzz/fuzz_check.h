// SPDX-License-Identifier: MIT
// What the fuzz targets share: the check that aborts, and a memory of the
// values whose round trip was already checked. The targets work on bytes in
// memory and touch no file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace vorn::fuzz {

// Aborts with what when condition does not hold: the fuzzer reports it.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// The table's 256 entries as bytes.
inline std::string_view Bytes(const TranslationTable& table) {
  return std::string_view(reinterpret_cast<const char*>(table.data()), table.size());
}

// True the first time this process meets table, description and length L
// (told apart by a 64-bit hash). A round trip through the table-file text is
// a function of these alone, and many inputs give a value met before: the
// 265 lines are formatted and parsed once for each value, not for each input.
// The memory is one block taken at the first call, so that no input leaves
// an allocation behind (libFuzzer would look for a leak each time).
inline bool FirstTime(std::string_view table, std::string_view description, std::uint8_t L) {
  constexpr std::size_t kSlots = std::size_t{1} << 21;
  static std::vector<std::uint64_t> slots(kSlots);
  static std::size_t used = 0;
  std::uint64_t hash = std::hash<std::string_view>{}(table);
  hash = hash * 0x9E3779B97F4A7C15u ^ std::hash<std::string_view>{}(description);
  hash = (hash * 0x9E3779B97F4A7C15u ^ L) | 1;  // 0 marks a free slot
  if (used >= kSlots / 2) {
    std::fill(slots.begin(), slots.end(), 0);
    used = 0;
  }
  for (std::size_t i = hash % kSlots;; i = (i + 1) % kSlots) {
    if (slots[i] == hash) return false;
    if (slots[i] == 0) {
      slots[i] = hash;
      ++used;
      return true;
    }
  }
}

}  // namespace vorn::fuzz
