// SPDX-License-Identifier: MIT
// DOS file-name rules. One fold serves every comparison (the case-blind
// lookup, the wildcard match, the transfer tool's arguments), so a name that
// one of them finds the others find too. Text in the locale's encoding is
// decoded with the C library's conversion, never by hand: a byte of a UTF-8
// sequence is no code page letter.
#include "core/dos_names.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/code_page.h"

namespace vorn {

namespace {

// The capitals of code page 437 that have a small letter in the code page,
// as codes and as the characters they stand for.
struct CapitalLetter {
  unsigned char capitalCode;
  unsigned char smallCode;
  char32_t capital;
  char32_t small;
};
constexpr std::array<CapitalLetter, 8> kCodePageCapitals{{
    {128, 135, U'\u00C7', U'\u00E7'},  // C cedilla
    {142, 132, U'\u00C4', U'\u00E4'},  // A diaeresis
    {143, 134, U'\u00C5', U'\u00E5'},  // A ring
    {144, 130, U'\u00C9', U'\u00E9'},  // E acute
    {146, 145, U'\u00C6', U'\u00E6'},  // AE ligature
    {153, 148, U'\u00D6', U'\u00F6'},  // O diaeresis
    {154, 129, U'\u00DC', U'\u00FC'},  // U diaeresis
    {165, 164, U'\u00D1', U'\u00F1'},  // N tilde
}};

// The small letter of one code page 437 byte.
char FoldCode(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
  for (const CapitalLetter& letter : kCodePageCapitals) {
    if (code == letter.capitalCode) return static_cast<char>(letter.smallCode);
  }
  return c;
}

// The small letter of one character.
char32_t FoldCharacter(char32_t ch) {
  if (ch >= U'A' && ch <= U'Z') return ch - U'A' + U'a';
  for (const CapitalLetter& letter : kCodePageCapitals) {
    if (ch == letter.capital) return letter.small;
  }
  return ch;
}

std::string FoldCodes(std::string_view codes) {
  std::string folded(codes);
  for (char& c : folded) c = FoldCode(c);
  return folded;
}

// Glob matching with backtracking to the last star: linear in practice and
// never recursive, so a long pattern of stars cannot blow the stack.
template <typename Char, typename Fold>
bool MatchPlain(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name,
                Fold fold) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::basic_string_view<Char>::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == Char('*')) {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == Char('?') || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::basic_string_view<Char>::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == Char('*')) ++p;
  return p == pattern.size();
}

template <typename Char, typename Fold>
bool MatchWithExtensionRule(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name,
                            Fold fold) {
  if (MatchPlain(pattern, name, fold)) return true;
  const Char anyExtension[] = {Char('.'), Char('*')};
  const std::basic_string_view<Char> kAnyExtension(anyExtension, 2);
  if (pattern.ends_with(kAnyExtension) &&
      name.find(Char('.')) == std::basic_string_view<Char>::npos) {
    return MatchPlain(pattern.substr(0, pattern.size() - kAnyExtension.size()), name, fold);
  }
  return false;
}

}  // namespace

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string WithDefaultExtension(std::string name, std::string_view extension, ExtensionRule rule) {
  const bool add = rule == ExtensionRule::WhenNoDot ? name.find('.') == std::string::npos
                                                    : name.find(".com") == std::string::npos;
  if (add) name += extension;
  return name;
}

std::string FoldName(std::string_view name) {
  if (IsAscii(name)) return FoldCodes(name);
  std::optional<std::u32string> text = DecodeLocaleText(name);
  if (!text) return FoldCodes(name);
  for (char32_t& ch : *text) ch = FoldCharacter(ch);
  // An encoding that has one of these capitals has its small letter too;
  // should one lack it all the same, the name stays as given.
  std::optional<std::string> folded = EncodeLocaleText(*text);
  return folded ? *folded : std::string(name);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return FoldCode(x) == FoldCode(y);
           });
  }
  return FoldName(a) == FoldName(b);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (!IsAscii(pattern) || !IsAscii(name)) {
    const std::optional<std::u32string> patternText = DecodeLocaleText(pattern);
    const std::optional<std::u32string> nameText = DecodeLocaleText(name);
    if (patternText && nameText) {
      return MatchWithExtensionRule(std::u32string_view(*patternText),
                                    std::u32string_view(*nameText), FoldCharacter);
    }
  }
  return MatchWithExtensionRule(pattern, name, FoldCode);
}

}  // namespace vorn
