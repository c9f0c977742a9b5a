// SPDX-License-Identifier: MIT
// The ASCII stand-ins for a terminal without UTF-8, keyed by the glyph: the
// lines, blocks, letters and symbols of the PC's screen font.
#include "console/cp437.h"

#include <string_view>

namespace vorn {

namespace {

using L = LineGlyph;

// A line glyph (double lines and blocks drawn as the single forms) with its
// ASCII fallback, or a stand-in letter.
struct StandInRow {
  LineGlyph line;
  char ascii;
  std::u32string_view glyphs;  // the glyphs shown so
};

constexpr StandInRow kStandIns[] = {
    {L::Vertical, '|', U"│║"},    {L::Horizontal, '-', U"─═"},
    {L::UpperLeft, '+', U"┌╔╒╓"}, {L::UpperRight, '+', U"┐╗╕╖"},
    {L::LowerLeft, '+', U"└╚╘╙"}, {L::LowerRight, '+', U"┘╝╛╜"},
    {L::TeeRight, '+', U"├╠╞╟"},  {L::TeeLeft, '+', U"┤╣╡╢"},
    {L::TeeDown, '+', U"┬╦╤╥"},   {L::TeeUp, '+', U"┴╩╧╨"},
    {L::Cross, '+', U"┼╬╪╫"},     {L::Block, '#', U"█▄▌▐▀■"},
    {L::Shade, '#', U"░▒▓"},      {L::Bullet, 'o', U"•○∙·"},
    {L::Degree, 'o', U"°"},       {L::PlusMinus, '+', U"±"},
    {L::LessEqual, '<', U"≤"},    {L::GreaterEqual, '>', U"≥"},
    {L::Pi, 'n', U"π"},           {L::Pound, 'L', U"£"},
    {L::Diamond, '*', U"♦"},      {L::ArrowLeft, '<', U"←◄"},
    {L::ArrowRight, '>', U"→►"},  {L::ArrowUp, '^', U"↑▲"},
    {L::ArrowDown, 'v', U"↓▼"},   {L::None, 'B', U"ß"},
    {L::None, 'u', U"µ"},         {L::None, '2', U"²"},
};

// Letters with marks lose them; the symbols among them show as a look-alike.
constexpr std::u32string_view kMarkedGlyphs = U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»";
constexpr std::string_view kMarkedStandIns = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";
static_assert(kMarkedGlyphs.size() == kMarkedStandIns.size());

constexpr char32_t kNoBreakSpace = 0x00A0;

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

AsciiGlyph GlyphToAscii(char32_t glyph) {
  if (glyph == 0 || glyph == kNoBreakSpace) return {L::None, ' '};
  if (glyph >= U' ' && glyph <= U'~') return {L::None, static_cast<char>(glyph)};
  for (const StandInRow& row : kStandIns) {
    if (row.glyphs.find(glyph) != std::u32string_view::npos) return {row.line, row.ascii};
  }
  const std::size_t marked = kMarkedGlyphs.find(glyph);
  if (marked != std::u32string_view::npos) return {L::None, kMarkedStandIns[marked]};
  return {L::None, '?'};
}

}  // namespace vorn
