// SPDX-License-Identifier: MIT
// UTF-8 for tests that build or read what a terminal shows, through the C
// library's converters in the C.UTF-8 locale, whatever locale the test runs in.
#pragma once

#include <locale.h>

#include <climits>
#include <clocale>
#include <cstddef>
#include <cuchar>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::testing {

// The C.UTF-8 locale for the calling thread while it lives.
class Utf8Locale {
 public:
  Utf8Locale()
      : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))),
        old_(locale_ != static_cast<locale_t>(nullptr) ? uselocale(locale_) : nullptr) {}
  ~Utf8Locale() {
    if (locale_ == static_cast<locale_t>(nullptr)) return;
    uselocale(old_);
    freelocale(locale_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t locale_;
  locale_t old_;
};

// Appends the UTF-8 form of a code point (nothing for one that has none).
inline void AppendUtf8(std::string& out, char32_t ch) {
  const Utf8Locale utf8;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::c32rtomb(bytes, ch, &state);
  if (length != static_cast<std::size_t>(-1)) out.append(bytes, length);
}

// The character at pos, pos moved past it; nothing for a malformed one.
inline std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const Utf8Locale utf8;
  char32_t ch = 0;
  std::mbstate_t state{};
  const std::size_t length = std::mbrtoc32(&ch, text.data() + pos, text.size() - pos, &state);
  if (length == 0) {
    ++pos;  // the NUL character
    return U'\0';
  }
  if (length > text.size() - pos) return std::nullopt;  // malformed, or cut short
  pos += length;
  return ch;
}

}  // namespace vorn::testing
