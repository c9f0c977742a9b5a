// SPDX-License-Identifier: MIT
// The code page tables come from iconv, one byte at a time, so that the C
// library's tables are the only ones; nothing here keeps state between calls.
#include "core/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#ifndef __STDC_ISO_10646__
#error "wchar_t must hold Unicode code points"
#endif

namespace vorn {

namespace {

// One byte of the page through iconv; 0 where the page leaves it undefined.
char32_t ConvertByte(iconv_t converter, std::uint8_t code) {
  char in = static_cast<char>(code);
  wchar_t out[2] = {};
  char* inPtr = &in;
  std::size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      sizeof out - outLeft != sizeof out[0]) {
    return 0;
  }
  return static_cast<char32_t>(out[0]);
}

}  // namespace

std::optional<CodePage> LoadCodePage(int number) {
  if (std::find(kDosCodePages.begin(), kDosCodePages.end(), number) == kDosCodePages.end()) {
    return std::nullopt;
  }
  const std::string name = "CP" + std::to_string(number);
  // The C library's own wide characters need no second converter module, which
  // keeps loading the page (at every start of the program) cheap.
  iconv_t converter = iconv_open("WCHAR_T", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  CodePage page;
  page.number = number;
  for (int code = 0; code < 256; ++code) {
    page.characters[static_cast<std::size_t>(code)] =
        ConvertByte(converter, static_cast<std::uint8_t>(code));
  }
  iconv_close(converter);
  return page;
}

std::optional<std::uint8_t> CodeOfCharacter(const CodePage& page, char32_t ch) {
  if (ch == 0) return std::uint8_t{0};
  for (std::size_t code = 1; code < page.characters.size(); ++code) {
    if (page.characters[code] == ch) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::optional<std::u32string> DecodeLocaleText(std::string_view text) {
  std::u32string characters;
  std::mbstate_t state{};
  std::size_t pos = 0;
  while (pos < text.size()) {
    wchar_t wide = 0;
    const std::size_t used = std::mbrtowc(&wide, text.data() + pos, text.size() - pos, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      return std::nullopt;  // an invalid or cut-short sequence
    }
    characters.push_back(static_cast<char32_t>(wide));
    pos += used == 0 ? 1 : used;  // 0: an embedded NUL
  }
  return characters;
}

std::optional<std::string> EncodeLocaleText(std::u32string_view text) {
  std::string bytes;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (char32_t ch : text) {
    const std::size_t made = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
    if (made == static_cast<std::size_t>(-1)) return std::nullopt;
    bytes.append(buffer, made);
  }
  return bytes;
}

std::string LocaleNameToCodePage(const CodePage& page, std::string_view name, char lacking) {
  const std::optional<std::u32string> characters = DecodeLocaleText(name);
  if (!characters) return std::string(name);
  std::string codes;
  codes.reserve(characters->size());
  for (char32_t ch : *characters) {
    const std::optional<std::uint8_t> code = CodeOfCharacter(page, ch);
    codes.push_back(code ? static_cast<char>(*code) : lacking);
  }
  return codes;
}

std::string CodePageNameToLocale(const CodePage& page, std::string_view codes) {
  std::u32string characters;
  characters.reserve(codes.size());
  for (char c : codes) {
    const char32_t ch = page.characters[static_cast<std::uint8_t>(c)];
    if (ch == 0 && c != '\0') return std::string(codes);
    characters.push_back(ch);
  }
  std::optional<std::string> text = EncodeLocaleText(characters);
  return text ? *text : std::string(codes);
}

}  // namespace vorn
