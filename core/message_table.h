// SPDX-License-Identifier: MIT
// The lookup behind each program's table of words: a key (the program's own
// message or a result value of the core) and its text, found and filled in.
// The tables and their words stay with the programs; only the lookup is shared.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/table.h"

namespace vorn {

template <typename Key>
struct MessageEntry {
  Key key;
  std::string_view text;
};

// The text of key in table with every "%1" replaced by first and every "%2" by
// second; the empty text for a key that has no entry.
template <typename Key, std::size_t N>
std::string MessageText(const MessageEntry<Key> (&table)[N], const Key& key, std::string_view first,
                        std::string_view second) {
  for (const MessageEntry<Key>& entry : table) {
    if (entry.key == key) return FillIn(entry.text, first, second);
  }
  return {};
}

}  // namespace vorn
