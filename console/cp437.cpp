// SPDX-License-Identifier: MIT
// The tables of code page 437: bytes to glyphs, glyphs back to bytes, and
// the ASCII stand-ins for a terminal without UTF-8.
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vorn {

namespace {

// Byte -> glyph. 0x00 holds U+0000 here and is shown as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// One row of the backwards table. The code has to travel with its glyph because sorting by glyph
// destroys the link between position and code.
struct ReverseEntry {
  char32_t ch;
  std::uint8_t code;
};

// Glyph -> byte, sorted by code point; 0 is left out so U+0020 finds 0x20.
std::array<ReverseEntry, 255> BuildReverse() {
  // 255 rows for codes 1 to 255, so code n starts out at index n - 1 before the sort moves it.
  std::array<ReverseEntry, 255> table{};
  for (int code = 1; code < 256; ++code) {
    table[static_cast<std::size_t>(code - 1)] = {kGlyphs[static_cast<std::size_t>(code)],
                                                 static_cast<std::uint8_t>(code)};
  }
  // No two codes from 1 to 255 share a glyph, so the unstable sort still gives one definite order.
  // The ordering must stay the same as the one UnicodeToCp437 searches with.
  std::sort(table.begin(), table.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.ch < b.ch; });
  return table;
}

}  // namespace

// The blank for code 0 makes the round trip lossy: 0 becomes U+0020, which UnicodeToCp437 turns
// into 0x20.
char32_t Cp437ToUnicode(std::uint8_t code) { return code == 0 ? U' ' : kGlyphs[code]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  // Built and sorted once, on the first call; later calls only search it.
  static const std::array<ReverseEntry, 255> kReverse = BuildReverse();
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), ch,
                             [](const ReverseEntry& e, char32_t c) { return e.ch < c; });
  // lower_bound stops at the first glyph not below ch, which may be a different one: U+00C0 is
  // absent and lands on U+00C4. Past the highest glyph it gives end(), which must be ruled out
  // before it is dereferenced. U+0000 also finds nothing, as the smallest entry is U+0020.
  if (it == kReverse.end() || it->ch != ch) return std::nullopt;
  return it->code;
}

namespace {

using L = LineGlyph;

// What a terminal without UTF-8 shows for the codes that are not plain
// ASCII: a line glyph (double lines and blocks drawn as the single forms) with
// its ASCII fallback, or a stand-in letter.
struct StandInRow {
  // None in a row means that the code has only its ASCII character.
  LineGlyph line;
  char ascii;
  // Read up to the terminating NUL, so code 0 cannot be listed in a row.
  const char* codes;  // the codes shown so
};

// A code belongs in one row at most, since a later row would overwrite an earlier one. A hex
// escape takes in every hex digit after it, so a plain digit or a letter from A to F must not
// directly follow one in these strings.
constexpr StandInRow kStandIns[] = {
    {L::Vertical, '|', "\xB3\xBA"},
    {L::Horizontal, '-', "\xC4\xCD"},
    {L::UpperLeft, '+', "\xDA\xC9\xD5\xD6"},
    {L::UpperRight, '+', "\xBF\xBB\xB8\xB7"},
    {L::LowerLeft, '+', "\xC0\xC8\xD4\xD3"},
    {L::LowerRight, '+', "\xD9\xBC\xBE\xBD"},
    {L::TeeRight, '+', "\xC3\xCC\xC6\xC7"},
    {L::TeeLeft, '+', "\xB4\xB9\xB5\xB6"},
    {L::TeeDown, '+', "\xC2\xCB\xD1\xD2"},
    {L::TeeUp, '+', "\xC1\xCA\xCF\xD0"},
    {L::Cross, '+', "\xC5\xCE\xD8\xD7"},
    {L::Block, '#', "\xDB\xDC\xDD\xDE\xDF\xFE"},
    {L::Shade, '#', "\xB0\xB1\xB2"},
    {L::Bullet, 'o', "\x07\x09\xF9\xFA"},
    {L::Degree, 'o', "\xF8"},
    {L::PlusMinus, '+', "\xF1"},
    {L::LessEqual, '<', "\xF3"},
    {L::GreaterEqual, '>', "\xF2"},
    {L::Pi, 'n', "\xE3"},
    {L::Pound, 'L', "\x9C"},
    {L::Diamond, '*', "\x04"},
    {L::ArrowLeft, '<', "\x1B\x11"},
    {L::ArrowRight, '>', "\x1A\x10"},
    {L::ArrowUp, '^', "\x18\x1E"},
    {L::ArrowDown, 'v', "\x19\x1F"},
    {L::None, 'B', "\xE1"},
    {L::None, 'u', "\xE6"},
    {L::None, '2', "\xFD"},
};

// Letters with marks lose them; everything else shows as a stand-in.
constexpr char kHighStandIns[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";  // 0x80..0xAF

// Fills each code in layers, from the general default to the rows of kStandIns; a later layer
// replaces what an earlier one set.
constexpr std::array<AsciiGlyph, 256> BuildAsciiGlyphs() {
  std::array<AsciiGlyph, 256> table{};
  for (int code = 0; code < 256; ++code) {
    // What remains for codes no later step covers, such as 0x01 and 0x7F.
    char ascii = '?';
    if (code >= 0x20 && code < 0x7F) ascii = static_cast<char>(code);
    // The string has 48 characters, one for each code in this range: 0x81 reads index 1 and gives
    // 'u'.
    if (code >= 0x80 && code < 0xB0) ascii = kHighStandIns[code - 0x80];
    if (code == 0x00 || code == 0xFF) ascii = ' ';
    table[static_cast<std::size_t>(code)] = {L::None, ascii};
  }
  // Last, so that a row wins over the defaults: 0x07 changes from '?' to Bullet with 'o', and 0x9C
  // keeps its 'L' but gains the Pound line glyph.
  for (const StandInRow& row : kStandIns) {
    // The cast to unsigned char matters where char is signed: 0xB3 would otherwise be -77 and
    // index outside the table.
    for (const char* c = row.codes; *c != '\0'; ++c)
      table[static_cast<unsigned char>(*c)] = {row.line, row.ascii};
  }
  return table;
}

// Evaluated at compile time, so an index outside either table while building it would stop the
// build.
constexpr std::array<AsciiGlyph, 256> kAsciiGlyphs = BuildAsciiGlyphs();

}  // namespace

char AlternateCharsetLetter(LineGlyph line) {
  struct Entry {
    LineGlyph line;
    char letter;
  };
  constexpr Entry kLetters[] = {
      {LineGlyph::Horizontal, 'q'}, {LineGlyph::Vertical, 'x'},  {LineGlyph::UpperLeft, 'l'},
      {LineGlyph::UpperRight, 'k'}, {LineGlyph::LowerLeft, 'm'}, {LineGlyph::LowerRight, 'j'},
      {LineGlyph::TeeRight, 't'},   {LineGlyph::TeeLeft, 'u'},   {LineGlyph::TeeDown, 'w'},
      {LineGlyph::TeeUp, 'v'},      {LineGlyph::Cross, 'n'},     {LineGlyph::Block, '0'},
      {LineGlyph::Shade, 'a'},      {LineGlyph::Bullet, '~'},    {LineGlyph::Degree, 'f'},
      {LineGlyph::PlusMinus, 'g'},  {LineGlyph::LessEqual, 'y'}, {LineGlyph::GreaterEqual, 'z'},
      {LineGlyph::Pi, '{'},         {LineGlyph::NotEqual, '|'},  {LineGlyph::Pound, '}'},
      {LineGlyph::Diamond, '`'},    {LineGlyph::ArrowLeft, ','}, {LineGlyph::ArrowRight, '+'},
      {LineGlyph::ArrowUp, '-'},    {LineGlyph::ArrowDown, '.'},
  };
  for (const Entry& e : kLetters) {
    if (e.line == line) return e.letter;
  }
  // Reached for None, and for any LineGlyph added later without an entry above.
  return 0;
}

AsciiGlyph Cp437ToAscii(std::uint8_t code) { return kAsciiGlyphs[code]; }

// Goes through the code page 437 code: U+2550 becomes 0xCD, which gives Horizontal with '-'.
AsciiGlyph GlyphToAscii(char32_t glyph) {
  // U+0000 has no entry in the backwards table and would come out as '?', so it is treated as a
  // blank here.
  if (glyph == U' ' || glyph == 0) return Cp437ToAscii(0x20);
  const std::optional<std::uint8_t> code = UnicodeToCp437(glyph);
  return code ? Cp437ToAscii(*code) : AsciiGlyph{LineGlyph::None, '?'};
}

// Builds the backwards table as two runs, the page's own characters and then the additions from
// below 128, and merges them into the single sorted order that CodeOfGlyph needs.
GlyphTable MakeGlyphTable(const std::array<char32_t, 256>& characters) {
  constexpr int kUpperHalf = 128;
  using Entry = std::pair<char32_t, std::uint8_t>;
  const auto byCharacter = [](const Entry& a, const Entry& b) { return a.first < b.first; };
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::size_t>(code);
    // Zero covers both a code below 128 and an undefined one; either way the code page 437 glyph
    // is shown.
    const char32_t own = code >= kUpperHalf ? characters[c] : 0;
    table.glyphs[c] = own != 0 ? own : Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // A borrowed glyph is displayed but not entered here, so typing that character cannot produce
    // an undefined code. Entries arrive in code order, which the stable sort keeps for a character
    // that the page has twice, leaving the lowest code first.
    if (own != 0) table.reverse.emplace_back(own, static_cast<std::uint8_t>(code));
  }
  // The page's own codes first; below 128 only for the characters the upper
  // half does not have (code page 850 has ¶ and § at 0xF4 and 0xF5, code
  // page 437 only at 0x14 and 0x15). Code 0 is left out, so U+0020 finds 0x20.
  std::stable_sort(table.reverse.begin(), table.reverse.end(), byCharacter);
  // Kept as an offset, not an iterator, because the push_back calls below may reallocate the
  // vector.
  const auto upper = static_cast<std::ptrdiff_t>(table.reverse.size());
  for (int code = 1; code < kUpperHalf; ++code) {
    const Entry entry{Cp437ToUnicode(static_cast<std::uint8_t>(code)),
                      static_cast<std::uint8_t>(code)};
    // Searches the first run alone, as the additions behind it are not sorted yet. The comparison
    // looks only at the character, so the differing code in entry does not matter.
    if (!std::binary_search(table.reverse.begin(), table.reverse.begin() + upper, entry,
                            byCharacter))
      table.reverse.push_back(entry);
  }
  // The additions came in code order, not character order: code 1 is U+263A, far above the U+0020
  // of code 0x20.
  std::sort(table.reverse.begin() + upper, table.reverse.end(), byCharacter);
  std::inplace_merge(table.reverse.begin(), table.reverse.begin() + upper, table.reverse.end(),
                     byCharacter);
  return table;
}

// Built on the first call and kept until the program ends, so a parser may hold a pointer to it.
// Being local, it is also ready for a caller that runs during static initialisation.
const GlyphTable& Cp437Glyphs() {
  static const GlyphTable kTable = MakeGlyphTable(kGlyphs);
  return kTable;
}

// Relies on reverse being sorted by character, as MakeGlyphTable leaves it. With duplicates the
// first entry is taken, hence the lowest code. In Cp437Glyphs(), U+00E9 gives 0x82.
std::optional<std::uint8_t> CodeOfGlyph(const GlyphTable& table, char32_t ch) {
  const auto it = std::lower_bound(
      table.reverse.begin(), table.reverse.end(), ch,
      [](const std::pair<char32_t, std::uint8_t>& e, char32_t c) { return e.first < c; });
  if (it == table.reverse.end() || it->first != ch) return std::nullopt;
  return it->second;
}

}  // namespace vorn
