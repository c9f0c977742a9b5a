// SPDX-License-Identifier: MIT
// The code page tables come from iconv, one byte at a time, so that the C
// library's tables are the only ones; code page 437, which both programs use
// at every run, is also built in, equal to iconv's. Nothing here keeps state
// between calls.
#include "core/code_page.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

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

// What the PC's screen shows for each code of code page 437: the IBM PC
// graphics for the control codes 0x01-0x1F and 0x7F (smiley ... house), ASCII
// between, and above 0x7F the Latin letters, symbols, box drawing and Greek
// letters, as the C library's converter gives them (a test holds the two
// together). Code 0 shows blank, as 0x20 does.
constexpr std::array<char32_t, 256> kCodePage437Glyphs{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kUpperHalf = 0x80;

// The control codes, which a screen shows as graphics and text holds as themselves.
constexpr bool IsControlCode(std::size_t code) { return code < kFirstPrintable || code == kDelete; }

CodePage BuildCodePage437() {
  CodePage page;
  page.number = 437;
  page.charset = "CP437";
  for (std::size_t code = 0; code < page.characters.size(); ++code) {
    page.characters[code] =
        IsControlCode(code) ? static_cast<char32_t>(code) : kCodePage437Glyphs[code];
  }
  return page;
}

// The first code from first to last (both included) that table gives ch.
std::optional<std::uint8_t> FindCode(const std::array<char32_t, 256>& table, char32_t ch,
                                     std::size_t first, std::size_t last) {
  for (std::size_t code = first; code <= last; ++code) {
    if (table[code] == ch) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

// What one byte of a charset is: a character, a code the charset leaves
// undefined, or not a whole character (the start of a longer sequence, a
// shift of state, two characters at once).
enum class ByteKind { Character, Undefined, NotWhole };

ByteKind ClassifyByte(iconv_t converter, std::uint8_t code, char32_t& ch) {
  char in = static_cast<char>(code);
  wchar_t out[4] = {};
  char* inPtr = &in;
  std::size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return errno == EILSEQ ? ByteKind::Undefined : ByteKind::NotWhole;
  }
  // A converter that holds a character back (to combine it with the next)
  // gives it at the flush.
  if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return ByteKind::NotWhole;
  }
  if (sizeof out - outLeft != sizeof out[0]) return ByteKind::NotWhole;
  ch = static_cast<char32_t>(out[0]);
  return ByteKind::Character;
}

// One byte of the page through iconv; 0 where the page leaves it undefined.
char32_t ConvertByte(iconv_t converter, std::uint8_t code) {
  char32_t ch = 0;
  return ClassifyByte(converter, code, ch) == ByteKind::Character ? ch : 0;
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
  page.charset = name;
  for (int code = 0; code < 256; ++code) {
    page.characters[static_cast<std::size_t>(code)] =
        ConvertByte(converter, static_cast<std::uint8_t>(code));
  }
  iconv_close(converter);
  return page;
}

std::optional<int> ParseDosCodePage(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = 10 * number + (c - '0');
    if (number > 9999) return std::nullopt;  // no page's number; and no overflow
  }
  if (std::find(kDosCodePages.begin(), kDosCodePages.end(), number) == kDosCodePages.end()) {
    return std::nullopt;
  }
  return number;
}

bool ParseDosCodePagePair(std::string_view text, std::size_t maxDigits, int& first, int& second) {
  const std::size_t colon = text.find(':');
  const std::optional<int> before = ParseDosCodePage(text.substr(0, colon), maxDigits);
  if (!before) return false;
  std::optional<int> after = before;
  if (colon != std::string_view::npos) after = ParseDosCodePage(text.substr(colon + 1), maxDigits);
  if (!after) return false;
  first = *before;
  second = *after;
  return true;
}

std::string DosCodePageList(std::string_view separator) {
  std::string list;
  for (int number : kDosCodePages) {
    if (!list.empty()) list += separator;
    list += std::to_string(number);
  }
  return list;
}

const CodePage& CodePage437() {
  static const CodePage page = BuildCodePage437();
  return page;
}

const std::array<char32_t, 256>& CodePage437Glyphs() { return kCodePage437Glyphs; }

std::array<char32_t, 256> CodePageGlyphs(const CodePage& page) {
  std::array<char32_t, 256> glyphs = kCodePage437Glyphs;
  for (std::size_t code = kUpperHalf; code < glyphs.size(); ++code) {
    if (page.characters[code] != 0) glyphs[code] = page.characters[code];
  }
  return glyphs;
}

std::optional<std::uint8_t> CodeOfCharacter(const CodePage& page, char32_t ch) {
  if (ch == 0) return std::uint8_t{0};
  return FindCode(page.characters, ch, 1, 0xFF);
}

std::optional<std::uint8_t> CodeOfGlyph(const CodePage& page, char32_t glyph) {
  if (glyph == 0) return std::nullopt;
  // The page's own characters above 0x7F come first: code page 850 has ¶ and §
  // at 0xF4 and 0xF5, and code page 437's graphics show them at 0x14 and 0x15.
  if (const auto own = FindCode(page.characters, glyph, kUpperHalf, 0xFF)) return own;
  return FindCode(kCodePage437Glyphs, glyph, 1, kUpperHalf - 1);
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

namespace {

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// The locale whose rules the transliteration follows, whatever the process's
// own: C.UTF-8 (accented letters to their base letters), else C. Made once.
locale_t TransliterationLocale() {
  static const locale_t fixed = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (made == nullptr) made = newlocale(LC_CTYPE_MASK, "C", nullptr);
    return made;
  }();
  return fixed;
}

// The code in to of the first character of ch's transliteration, where that
// is a letter or a digit.
std::optional<std::uint8_t> Transliterate(char32_t ch, const CodePage& to) {
  const locale_t fixed = TransliterationLocale();
  if (fixed == nullptr) return std::nullopt;
  const locale_t previous = uselocale(fixed);  // iconv reads the thread's locale
  std::optional<std::uint8_t> result;
  const std::string target = to.charset + "//TRANSLIT";
  iconv_t converter = iconv_open(target.c_str(), "WCHAR_T");
  if (converter != reinterpret_cast<iconv_t>(-1)) {
    wchar_t in = static_cast<wchar_t>(ch);
    char out[32];
    char* inPtr = reinterpret_cast<char*>(&in);
    std::size_t inLeft = sizeof in;
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    if (done != static_cast<std::size_t>(-1) && inLeft == 0 && outPtr != out) {
      const auto code = static_cast<std::uint8_t>(out[0]);
      const char32_t first = to.characters[code];
      if (first != 0 && iswalnum_l(static_cast<wint_t>(first), fixed)) result = code;
    }
    iconv_close(converter);
  }
  uselocale(previous);
  return result;
}

}  // namespace

CharsetResult LoadCharset(std::string_view name, CodePage& page) {
  if (AllDigits(name)) {
    if (name.size() > 5) return CharsetResult::UnknownCharset;
    std::optional<CodePage> dos = LoadCodePage(std::stoi(std::string(name)));
    if (!dos) return CharsetResult::UnknownCharset;
    page = *dos;
    return CharsetResult::CharsetLoaded;
  }
  // A name with a '/' would carry the converter's own suffixes (//TRANSLIT).
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return CharsetResult::UnknownCharset;
  }
  const std::string charset = EqualsIgnoringCase(name, "ascii") ? "ASCII" : std::string(name);
  iconv_t converter = iconv_open("WCHAR_T", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return CharsetResult::UnknownCharset;
  CodePage loaded;
  loaded.charset = charset;
  bool whole = true;
  for (int code = 0; code < 256 && whole; ++code) {
    char32_t ch = 0;
    switch (ClassifyByte(converter, static_cast<std::uint8_t>(code), ch)) {
      case ByteKind::Character:
        loaded.characters[static_cast<std::size_t>(code)] = ch;
        break;
      case ByteKind::Undefined:
        break;
      case ByteKind::NotWhole:
        whole = false;
        break;
    }
  }
  iconv_close(converter);
  if (!whole) return CharsetResult::MultibyteCharset;
  page = loaded;
  return CharsetResult::CharsetLoaded;
}

CodePageMap MapCodePages(const CodePage& from, const CodePage& to) {
  return MapCodePages(from, to, MissingCodes{});
}

CodePageMap MapCodePages(const CodePage& from, const CodePage& to, const MissingCodes& missing) {
  CodePageMap map;
  map.table = IdentityTable();
  for (std::size_t c = 0; c < 256; ++c) {
    const char32_t ch = from.characters[c];
    const bool defined = ch != 0 || c == 0;
    const std::optional<std::uint8_t> code =
        defined ? CodeOfCharacter(to, ch) : std::optional<std::uint8_t>{};
    if (code) {
      map.table[c] = *code;
      continue;
    }
    map.unmatched.push_back(static_cast<std::uint8_t>(c));
    switch (missing.rule) {
      case MissingRule::Keep:
        break;
      case MissingRule::Byte:
        map.table[c] = missing.byte;
        break;
      case MissingRule::Transliterate:
        if (defined) map.table[c] = Transliterate(ch, to).value_or(static_cast<std::uint8_t>(c));
        break;
    }
  }
  return map;
}

}  // namespace vorn
