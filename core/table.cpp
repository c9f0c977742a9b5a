// SPDX-License-Identifier: MIT
// The translation table and the small text helpers. Pure functions: no file,
// no screen, no state.
#include "core/table.h"

#include <algorithm>
#include <string_view>

namespace vorn {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Built at compile time, so IdentityTable only copies a finished constant.
constexpr TranslationTable kIdentity = [] {
  TranslationTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i);
  return table;
}();

}  // namespace

// Small letters give -1 too, so a caller must raise the case first, as NextToken does for
// ParseValue.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

TranslationTable IdentityTable() { return kIdentity; }

std::string HexByte(std::uint8_t value) {
  std::string text(2, '0');
  text[0] = kHexDigits[value / 16u];
  text[1] = kHexDigits[value % 16u];
  return text;
}

// The start is clamped to 1 through line.size() + 1, so position 0 reads from the first character
// and a position past the end gives an empty token. With "T  x0A" and position 2, the two blanks
// are skipped, the token is "x0A" and position becomes 7.
std::string_view NextTokenAsWritten(std::string_view line, std::size_t& position) {
  // position is 1-based; the character at position p is line[p - 1].
  const char* at = line.data() + std::min(std::max(position, std::size_t{1}), line.size() + 1) - 1;
  const char* const end = line.data() + line.size();
  while (at < end && IsSeparator(*at)) ++at;
  const char* const start = at;
  while (at < end && !IsSeparator(*at)) ++at;
  position = static_cast<std::size_t>(at - line.data()) + 1;
  return std::string_view(start, static_cast<std::size_t>(at - start));
}

std::string NextToken(std::string_view line, std::size_t& position) {
  std::string token(NextTokenAsWritten(line, position));
  for (char& c : token) c = UpperAscii(c);
  return token;
}

ParsedValue ParseValue(std::string_view token) {
  ParsedValue result;
  // An empty token is not ok; leaving here also keeps token[0] below within bounds.
  if (token.empty()) return result;

  // At most two digits are let in, so the value cannot pass 255. "X" alone or "X123" falls through
  // to the decimal loop, which rejects it at the X.
  if (token[0] == 'X' && (token.size() == 2 || token.size() == 3)) {
    int value = 0;
    for (std::size_t i = 1; i < token.size(); ++i) {
      const int digit = HexDigitValue(token[i]);
      if (digit < 0) return result;
      value = value * 16 + digit;
    }
    result.value = static_cast<std::uint8_t>(value);
    result.ok = true;
    return result;
  }

  // Decimal: a digit that would take the value past 255 is passed over, and
  // the token stays good.
  int value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return result;
    const int next = value * 10 + (c - '0');
    // Later digits are still tried after one is passed over: "256" gives 25, but "2560" gives 250.
    if (next <= 255) value = next;
  }
  result.value = static_cast<std::uint8_t>(value);
  result.ok = true;
  return result;
}

void InvertTable(TranslationTable& table) {
  // Downwards, so that the smallest input is the last to write its entry.
  TranslationTable scratch{};
  for (int i = 255; i >= 0; --i) {
    // With inputs 3 and 7 both mapped to 9, entry 9 gets 7 first and then 3. The separate scratch
    // table is needed because writing into table would overwrite entries still to be read.
    scratch[table[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(i);
  }
  table = scratch;
}

std::string FitText(std::string_view text, std::size_t length) {
  std::string fitted(text.substr(0, length));
  fitted.resize(length, ' ');
  return fitted;
}

// Groups the inputs by their output value. Walking both loops upwards is what makes every list
// ascending.
InvertibilityLists ListInvertibility(const TranslationTable& table) {
  std::array<std::vector<std::uint8_t>, 256> preimages;
  for (std::size_t i = 0; i < table.size(); ++i) {
    preimages[table[i]].push_back(static_cast<std::uint8_t>(i));
  }
  InvertibilityLists lists;
  for (std::size_t v = 0; v < preimages.size(); ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    if (preimages[v].empty()) lists.noImages.push_back(value);
    // The move empties preimages[v], so the test for no images has to come before it.
    if (preimages[v].size() >= 2) lists.multiImages.push_back({value, std::move(preimages[v])});
  }
  return lists;
}

std::string CaretForm(std::string_view bytes) {
  constexpr char kDelete = 0x7F;
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20) {
      shown += '^';
      // '@' is 0x40, so ESC, 0x1B, becomes 0x5B, which is '['.
      shown += static_cast<char>(code + '@');
    } else if (c == kDelete) {
      shown += "^?";
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string FillIn(std::string_view text, std::string_view first, std::string_view second) {
  std::string filled;
  filled.reserve(text.size() + first.size() + second.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' at the very end, or before anything but 1 or 2, is copied as it stands.
    const bool marker = text[i] == '%' && i + 1 < text.size();
    if (marker && text[i + 1] == '1') {
      filled += first;
      ++i;
    } else if (marker && text[i + 1] == '2') {
      filled += second;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::string InternalNameFromPath(std::string_view path) {
  // Drive letters first: everything through the last colon goes.
  if (const std::size_t colon = path.rfind(':'); colon != std::string_view::npos) {
    path.remove_prefix(colon + 1);
  }
  // Then the directories; on this host "/" separates them as "\" does.
  if (const std::size_t sep = path.find_last_of("\\/"); sep != std::string_view::npos) {
    path.remove_prefix(sep + 1);
  }
  // The directories must be gone by now, or a full stop in a folder name would cut the path there.
  // "C:\A.B\tab.x.y" gives "tab" and five blanks; ".tab" gives eight blanks.
  if (const std::size_t dot = path.find('.'); dot != std::string_view::npos) {
    path = path.substr(0, dot);
  }
  std::string name(path);
  if (name.size() < 8) name.append(8 - name.size(), ' ');
  return name;
}

}  // namespace vorn
