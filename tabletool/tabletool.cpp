// SPDX-License-Identifier: MIT
// The command line and the five subcommands. The core reads the tables,
// makes the map and the invertibility lists and replaces an output file;
// messages.cpp holds the words; this layer decides what to read, what to
// print and the exit code. Every name is opened exactly as given.
#include "tabletool/tabletool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/host_files.h"
#include "core/table.h"
#include "core/table_file.h"
#include "core/table_source.h"
#include "tabletool/apply.h"
#include "tabletool/messages.h"

namespace vorn {

namespace {

using tabletool::Message;
using tabletool::MessageKey;
using tabletool::Text;

constexpr std::string_view kProgramPrefix = "vorntable: ";
// The largest value a std::uint8_t holds. Map cuts the description to it before it casts the
// length to that type, so the cast loses nothing.
constexpr std::size_t kLongestDescription = 255;
// Stands in the blank before a changed entry of the chart when colour is off, so it takes no extra
// width.
constexpr char kChangeMark = '*';
// Black on yellow: a changed entry stands out, a blank glyph included.
constexpr std::string_view kChangeColour = "\x1b[30;43m";
constexpr std::string_view kColourOff = "\x1b[m";

// --- the command line ------------------------------------------------------

struct SubcommandName {
  std::string_view name;
  Subcommand subcommand;
};
// Read in both directions: the command line looks up a name, and SubcommandText looks up a value.
// Subcommand::None has no row, which makes SubcommandText give an empty text for it.
constexpr SubcommandName kSubcommands[] = {{"map", Subcommand::Map},
                                           {"apply", Subcommand::Apply},
                                           {"show", Subcommand::Show},
                                           {"diff", Subcommand::Diff},
                                           {"check", Subcommand::Check}};

// An option, the names it goes by, whether it takes a value, and the
// subcommands it belongs to (none listed: all of them).
enum class OptionId { Output, Description, Missing, All, Grid, CodePage };
struct OptionSpec {
  OptionId id;
  std::string_view shortName;  // "-o", or empty
  std::string_view longName;   // "--output"
  bool takesValue;
  std::initializer_list<Subcommand> subcommands;
};
// One row per option that is kept for TakeOption. The parser takes -q, --quiet, --help and
// --version itself before it searches here. An empty short name matches nothing, because a short
// option is always compared as two characters.
const OptionSpec kOptions[] = {
    {OptionId::Output, "-o", "--output", true, {}},
    {OptionId::Description, "-d", "--description", true, {Subcommand::Map}},
    {OptionId::Missing, "", "--missing", true, {Subcommand::Map}},
    {OptionId::All, "", "--all", false, {Subcommand::Show}},
    {OptionId::Grid, "", "--grid", false, {Subcommand::Show}},
    {OptionId::CodePage, "", "--codepage", true, {Subcommand::Show, Subcommand::Diff}},
};

// An option as parsed but not yet applied. It waits in a list because options may come before the
// subcommand, and whether one is allowed depends on that subcommand. spec points into kOptions,
// which lives as long as the program.
struct GivenOption {
  const OptionSpec* spec;
  std::string typed;  // as the command line wrote it, for the messages
  std::string value;
};

std::string_view SubcommandText(Subcommand subcommand) {
  for (const SubcommandName& entry : kSubcommands) {
    if (entry.subcommand == subcommand) return entry.name;
  }
  return {};
}

// The words are tried before the byte, and missing is left as it was when neither fits. For "x3F"
// the rule becomes Byte with 63.
bool ParseMissing(std::string_view text, MissingCodes& missing) {
  if (text == "keep") {
    missing = {MissingRule::Keep, 0};
    return true;
  }
  if (text == "translit") {
    missing = {MissingRule::Transliterate, 0};
    return true;
  }
  const std::optional<std::uint8_t> byte = ParseByteOption(text);
  if (!byte) return false;
  missing = {MissingRule::Byte, *byte};
  return true;
}

bool Belongs(const OptionSpec& spec, Subcommand subcommand) {
  return spec.subcommands.size() == 0 || std::find(spec.subcommands.begin(), spec.subcommands.end(),
                                                   subcommand) != spec.subcommands.end();
}

// Takes a given option into the command; false with the usage error set.
bool TakeOption(TableToolCommand& command, const GivenOption& given) {
  // Sets the message and returns false, so that a failed parse can end in "|| fail(...)". Both the
  // option and the subcommand are passed for every message, although only NotAnOptionOf has a
  // place for the second.
  const auto fail = [&](Message message) {
    command.usageError = Text(message, given.typed, SubcommandText(command.subcommand));
    return false;
  };
  if (!Belongs(*given.spec, command.subcommand)) return fail(Message::NotAnOptionOf);
  switch (given.spec->id) {
    case OptionId::Output:
      command.output = given.value;
      return true;
    case OptionId::Description:
      command.description = given.value;
      return true;
    case OptionId::Missing:
      return ParseMissing(given.value, command.missing) || fail(Message::BadMissing);
    case OptionId::All:
      command.all = true;
      return true;
    case OptionId::Grid:
      command.grid = true;
      return true;
    case OptionId::CodePage:
      // Four digits at the most to a number, as vorntable has always read them.
      return ParseDosCodePagePair(given.value, 4, command.inputPage, command.outputPage) ||
             fail(Message::BadCodePage);
  }
  return fail(Message::UnknownOption);
}

// The subcommands index their operands without a check of their own, so these counts are what
// keeps operands[0] and operands[1] in range. A change here has to go with the function that reads
// them.
bool OperandsFit(Subcommand subcommand, std::size_t count) {
  switch (subcommand) {
    case Subcommand::Map:
      return count == 2;
    case Subcommand::Apply:
      return count >= 1;
    case Subcommand::Show:
      return count == 1;
    case Subcommand::Diff:
      return count == 2;
    case Subcommand::Check:
      return count == 1;
    case Subcommand::None:
      break;
  }
  return false;
}

Message OperandsMessage(Subcommand subcommand) {
  switch (subcommand) {
    case Subcommand::Map:
      return Message::MapOperands;
    case Subcommand::Apply:
      return Message::ApplyOperands;
    case Subcommand::Show:
      return Message::ShowOperands;
    case Subcommand::Diff:
      return Message::DiffOperands;
    case Subcommand::Check:
      // Check shares the final return with None. None does not get here from the command line,
      // since ReadTableToolCommand returns before the operand test when no subcommand was found.
      break;
    case Subcommand::None:
      break;
  }
  return Message::CheckOperands;
}

// --- what the run prints ---------------------------------------------------

// The UTF-8 of a character: the output's encoding when the locale's is
// UTF-8, whatever locale the process itself has set.
std::string Utf8(char32_t ch) {
  // The lead byte carries the top bits and each further byte six more. U+00E9 takes the second
  // branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9. U+2592 takes the third and gives E2 96 92.
  std::string bytes;
  if (ch < 0x80) {
    bytes += static_cast<char>(ch);
  } else if (ch < 0x800) {
    bytes += static_cast<char>(0xC0 | (ch >> 6));
    bytes += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    bytes += static_cast<char>(0xE0 | (ch >> 12));
    bytes += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (ch >> 18));
    bytes += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return bytes;
}

// What every subcommand shares: the parsed command, the descriptors and terminal facts, and the
// ways to print. It holds references only, so the command and io have to outlive it; RunTableTool
// keeps both for the whole run.
struct Run {
  const TableToolCommand& command;
  const TableToolIo& io;

  // One line on standard error, "vorntable: " first; the bytes of names and
  // files in caret form when it is a terminal.
  void Error(std::string_view line) const {
    std::string text = std::string(kProgramPrefix) + std::string(line);
    // The caret form is made before the newline is added, so the newline that ends the line is not
    // part of what gets converted.
    if (io.errIsTerminal) text = CaretForm(text);
    text += '\n';
    WriteAll(io.err, text);
  }
  // For remarks that do not change the exit code, such as unmatched codes. Errors go to Error
  // directly, so --quiet cannot hide them.
  void Note(std::string_view line) const {
    if (!command.quiet) Error(line);
  }
  void SystemError(std::string_view name, int error) const {
    Error(Text(Message::SystemError, name, std::strerror(error)));
  }

  // The text to standard output, or to the file of -o by the safe
  // replacement (the old file intact on any failure).
  bool Emit(std::string_view text) const {
    // With -o the text must be complete when it gets here, since one call replaces the whole file.
    // A second Emit in the same run would replace what the first one wrote.
    if (command.output) {
      const ReplaceResult result = ReplaceFile(*command.output, text, NameLookup::Exact);
      if (result == ReplaceResult::Replaced) return true;
      Error(*command.output + ": " + Text(result, *command.output));
      return false;
    }
    if (WriteAll(io.out, text)) return true;
    SystemError(Text(Message::StandardOutput), errno);
    return false;
  }

  std::optional<TableSource> ReadTable(const std::string& name) const {
    TableSourceRead read = ReadTableSource(name, NameLookup::Exact);
    if (read.source) return std::move(read.source);
    // problem holds either an image result or a table-file problem. The visitor turns whichever it
    // is into a MessageKey, so both kinds of source share one error path; the excerpt fills %2 in
    // the texts that have one.
    const std::string reason = std::visit(
        [&](auto problem) { return Text(MessageKey(problem), name, read.excerpt); }, read.problem);
    Error(name + ": " + reason);
    return std::nullopt;
  }

  // Text from a table (code page 437 bytes) as the output shows it.
  std::string Shown(std::string_view codes) const {
    std::string text;
    // With UTF-8 each code becomes its page 437 character and then locale text; if that encoding
    // fails, the raw codes are used. Without UTF-8 a code from 0x80 on becomes '?', so "A"
    // followed by x82 shows as "A?".
    if (io.utf8) {
      std::u32string characters;
      for (const char c : codes)
        characters += CodePage437().characters[static_cast<std::uint8_t>(c)];
      text = EncodeLocaleText(characters).value_or(std::string(codes));
    } else {
      for (const char c : codes) text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    // io.outIsTerminal speaks of standard output. With -o the text goes to a file instead, so it
    // keeps its bytes even when standard output is a terminal.
    return io.outIsTerminal && !command.output ? CaretForm(text) : text;
  }
};

// Cuts spaces at the end only; a text of nothing but spaces becomes empty. Diff compares
// descriptions after this cut, so a difference in trailing spaces alone does not count.
std::string TrimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string Hex(std::uint8_t value) { return "x" + HexByte(value); }

// The glyph of every code of a page as text of the locale.
struct Glyphs {
  std::array<std::string, 256> text;
};
// The strings are indexed by code, not by character, so a table entry can be used as the index
// directly. They are UTF-8 whatever the locale; the callers that print them test io.utf8 first.
Glyphs GlyphsOf(const CodePage& page) {
  Glyphs glyphs;
  const std::array<char32_t, 256> shown = CodePageGlyphs(page);
  for (std::size_t c = 0; c < shown.size(); ++c) {
    glyphs.text[c] = Utf8(shown[c]);
  }
  return glyphs;
}

// A code with its glyph where the locale shows glyphs: "x61 a".
std::string CodeAndGlyph(const Run& run, std::uint8_t code, const Glyphs& glyphs) {
  return run.io.utf8 ? Hex(code) + " " + glyphs.text[code] : Hex(code);
}

// Prints the error itself, so a caller only has to return the trouble code when it gets nothing.
std::optional<CodePage> PageOrFail(const Run& run, int number) {
  std::optional<CodePage> page = LoadCodePage(number);
  if (!page) run.Error(Text(Message::UnknownCharset, std::to_string(number)));
  return page;
}

// --- map --------------------------------------------------------------------

std::optional<CodePage> CharsetOrFail(const Run& run, const std::string& name) {
  CodePage page;
  switch (LoadCharset(name, page)) {
    case CharsetResult::CharsetLoaded:
      return page;
    case CharsetResult::UnknownCharset:
      run.Error(Text(Message::UnknownCharset, name));
      break;
    case CharsetResult::MultibyteCharset:
      run.Error(Text(Message::MultibyteCharset, name));
      break;
  }
  return std::nullopt;
}

// The name of a page in the D line: CP and the number of a DOS page, a
// charset as it was given.
std::string PageName(const CodePage& page, const std::string& given) {
  // A page with number 850 gives "CP850" however it was typed; a page with number 0 keeps the
  // typed name, for example "ISO-8859-15".
  return page.number != 0 ? "CP" + std::to_string(page.number) : given;
}

// The -d text as code page 437 codes; nothing (after the message) where the
// page lacks a character of it.
std::optional<std::string> DescriptionCodes(const Run& run, const std::string& text) {
  const std::optional<std::u32string> characters = DecodeLocaleText(text);
  if (!characters) {
    run.Error(Text(Message::DescriptionNotText));
    return std::nullopt;
  }
  std::string codes;
  // Each character becomes exactly one byte, so the size of the result is the number of
  // characters. The first one that page 437 lacks ends the work, and the message names that one
  // only.
  for (const char32_t ch : *characters) {
    const std::optional<std::uint8_t> code = CodeOfCharacter(CodePage437(), ch);
    if (!code) {
      run.Error(Text(Message::DescriptionLacks, {},
                     EncodeLocaleText(std::u32string(1, ch)).value_or("?")));
      return std::nullopt;
    }
    codes += static_cast<char>(*code);
  }
  return codes;
}

// Both charsets and the description are settled before the output is touched, so a bad name or an
// unusable -d leaves an existing file alone. Notes about the description come before the write,
// the list of unmatched codes after it, and neither changes the exit code.
int Map(const Run& run) {
  const std::string& fromName = run.command.operands[0];
  const std::string& toName = run.command.operands[1];
  const std::optional<CodePage> from = CharsetOrFail(run, fromName);
  if (!from) return kTableToolTrouble;
  const std::optional<CodePage> to = CharsetOrFail(run, toName);
  if (!to) return kTableToolTrouble;
  const std::string pages = PageName(*from, fromName) + " to " + PageName(*to, toName);

  std::string description = pages;
  if (run.command.description) {
    const std::optional<std::string> codes = DescriptionCodes(run, *run.command.description);
    if (!codes) return kTableToolTrouble;
    description = *codes;
  }
  // The cut comes before the read-back test, so that the test judges the text that is really
  // written. A description of 300 codes goes on as its first 255.
  if (description.size() > kLongestDescription) description.resize(kLongestDescription);
  const auto length = static_cast<std::uint8_t>(description.size());
  switch (DescriptionWhenReadBack(description, length)) {
    case DescriptionReadBack::Whole:
      break;
    case DescriptionReadBack::CutAtSemicolon:
      run.Note(Text(Message::DescriptionSemicolon));
      break;
    case DescriptionReadBack::CutToLineLength:
      run.Note(Text(Message::DescriptionTooLong, std::to_string(kLongestDescriptionReadBack)));
      break;
  }

  const CodePageMap map = MapCodePages(*from, *to, run.command.missing);
  if (!run.Emit(FormatTableFile(map.table, description, length))) return kTableToolTrouble;
  if (!map.unmatched.empty()) {
    // The text ends in a colon and the codes are added here. Three of them give "CP850 to CP437: 3
    // codes without a match:" and then three values such as xA9.
    std::string line = Text(map.unmatched.size() == 1 ? Message::Unmatched1 : Message::Unmatched,
                            pages, std::to_string(map.unmatched.size()));
    for (const std::uint8_t code : map.unmatched) line += " " + Hex(code);
    run.Note(line);
  }
  return kTableToolDone;
}

// --- apply ------------------------------------------------------------------

bool IsOutput(int out, const struct stat& input) {
  struct stat output {};
  // Device and inode together identify a file, so another name or a hard link to the same file is
  // recognised too. When fstat fails on the output the answer is false, and the input is read as
  // usual.
  return fstat(out, &output) == 0 && output.st_dev == input.st_dev && output.st_ino == input.st_ino;
}

// The table is read before any input is opened. An input that fails sets the exit code to 1 and
// the loop goes on with the next one; a failed write ends the run with the trouble code, since
// later blocks would have nowhere to go.
int Apply(const Run& run) {
  const std::optional<TableSource> source = run.ReadTable(run.command.operands[0]);
  if (!source) return kTableToolTrouble;
  std::vector<std::string> inputs(run.command.operands.begin() + 1, run.command.operands.end());
  // No file names means standard input, handled through the same "-" as a typed one, so the loop
  // needs no second case.
  if (inputs.empty()) inputs.emplace_back("-");

  std::string collected;
  // With -o the translated bytes gather in memory across all inputs and are written once after the
  // loop. A null sink makes TranslateStream write each block to standard output instead.
  std::string* sink = run.command.output ? &collected : nullptr;
  std::vector<std::uint8_t> buffer(tabletool::kApplyBlock);
  int code = kTableToolDone;
  for (const std::string& input : inputs) {
    const bool standardInput = input == "-";
    const std::string name = standardInput ? Text(Message::StandardInput) : input;
    int fd = run.io.in;
    if (!standardInput) {
      do {
        fd = open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) {
        run.SystemError(name, errno);
        code = kTableToolDifferent;
        continue;
      }
    }
    // A file that is also the output would be read while it grows.
    struct stat opened {};
    // The test is left out with -o: there every input has been read before the file is replaced,
    // so "apply T F -o F" can name the same file twice. Only regular files are tested, so a
    // terminal that serves as both input and output passes.
    if (run.command.output == std::nullopt && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        IsOutput(run.io.out, opened)) {
      if (!standardInput) close(fd);
      run.Error(Text(Message::InputIsOutput, name));
      code = kTableToolDifferent;
      continue;
    }
    int error = 0;
    const tabletool::StreamResult result =
        tabletool::TranslateStream(fd, run.io.out, source->table, buffer, sink, error);
    // Closed before the result is looked at, so that the return and the next round leave no
    // descriptor open. Standard input belongs to the caller and stays open.
    if (!standardInput) close(fd);
    if (result == tabletool::StreamResult::WriteFailed) {
      // Into a file, nothing was written yet: the old file stays as it was.
      run.SystemError(run.command.output ? *run.command.output : Text(Message::StandardOutput),
                      error);
      return kTableToolTrouble;
    }
    if (result == tabletool::StreamResult::ReadFailed) {
      run.SystemError(name, error);
      code = kTableToolDifferent;
    }
  }
  // Reached also when some inputs failed: what could be read is still written, and the exit code
  // of 1 tells that something is lacking.
  if (sink != nullptr && !run.Emit(collected)) return kTableToolTrouble;
  return code;
}

// --- show -------------------------------------------------------------------

std::string Heading(const Run& run, const TableSource& source) {
  std::string text =
      Text(Message::DescriptionLine, run.Shown(TrimTrailingBlanks(source.description))) + "\n";
  // Only a COM file has an internal name and a flavour to show; for a table file the heading is
  // the description line alone.
  if (source.kind == TableSourceKind::ComFile) {
    text += Text(Message::InternalNameLine, run.Shown(TrimTrailingBlanks(source.internalName)));
    text += "\n";
    text +=
        Text(source.flavour == Flavour::Filter ? Message::FilterFlavour : Message::DriverFlavour);
    text += "\n";
  }
  return text;
}

// The 16 by 16 chart of the output glyphs (their codes where the locale
// shows no glyphs), input x00 at the top left; a changed entry in colour on
// a terminal, else marked.
std::string Grid(const Run& run, const TranslationTable& table, const Glyphs& glyphs) {
  const bool colour = run.io.outIsTerminal && !run.io.noColor && !run.command.output;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Three blanks stand over the row labels such as "x40". A column head is as wide as a cell:
  // three places with glyphs (blank, mark, glyph), four with hex codes (blank, mark, two digits).
  // A change to one has to be made in the other.
  std::string text = "   ";
  for (int column = 0; column < 16; ++column) {
    text += run.io.utf8 ? " x" : "  x";
    text += kDigits[column];
  }
  text += "\n";
  for (int row = 0; row < 16; ++row) {
    text += Hex(static_cast<std::uint8_t>(row * 16));
    for (int column = 0; column < 16; ++column) {
      // Row 4 and column 1 give 4 * 16 + 1 = 65, the entry for x41.
      const auto input = static_cast<std::uint8_t>(row * 16 + column);
      const std::uint8_t output = table[input];
      const bool changed = output != input;
      const std::string shown = run.io.utf8 ? glyphs.text[output] : HexByte(output);
      text += ' ';
      if (colour) {
        // A second blank takes the place of the mark, so columns line up with and without colour.
        // The colour codes enclose the glyph alone.
        text += ' ';
        text += changed ? std::string(kChangeColour) + shown + std::string(kColourOff) : shown;
      } else {
        text += changed ? kChangeMark : ' ';
        text += shown;
      }
    }
    text += "\n";
  }
  return text;
}

int Show(const Run& run) {
  const std::optional<TableSource> source = run.ReadTable(run.command.operands[0]);
  if (!source) return kTableToolTrouble;
  // Both pages are tried before the test below, so two bad numbers give two messages in one run.
  const std::optional<CodePage> inputPage = PageOrFail(run, run.command.inputPage);
  const std::optional<CodePage> outputPage = PageOrFail(run, run.command.outputPage);
  if (!inputPage || !outputPage) return kTableToolTrouble;
  const Glyphs inputGlyphs = GlyphsOf(*inputPage);
  const Glyphs outputGlyphs = GlyphsOf(*outputPage);

  std::string text = Heading(run, *source);
  // Counted apart from the printing loop, because the total is the same whether the chart, all
  // entries or only the changed ones are shown.
  int changed = 0;
  for (std::size_t c = 0; c < 256; ++c) {
    if (source->table[c] != c) ++changed;
  }
  if (run.command.grid) {
    text += Grid(run, source->table, outputGlyphs);
  } else {
    for (std::size_t c = 0; c < 256; ++c) {
      const auto input = static_cast<std::uint8_t>(c);
      if (source->table[c] == c && !run.command.all) continue;
      text += CodeAndGlyph(run, input, inputGlyphs) + " -> " +
              CodeAndGlyph(run, source->table[c], outputGlyphs) + "\n";
    }
  }
  text += Text(Message::EntriesChanged, std::to_string(changed)) + "\n";
  return run.Emit(text) ? kTableToolDone : kTableToolTrouble;
}

// --- diff -------------------------------------------------------------------

int Diff(const Run& run) {
  const std::optional<TableSource> first = run.ReadTable(run.command.operands[0]);
  if (!first) return kTableToolTrouble;
  const std::optional<TableSource> second = run.ReadTable(run.command.operands[1]);
  if (!second) return kTableToolTrouble;
  // Both columns show output values of the tables, so the output page supplies the glyphs and the
  // input code is printed in hex only.
  const std::optional<CodePage> page = PageOrFail(run, run.command.outputPage);
  if (!page) return kTableToolTrouble;
  const Glyphs glyphs = GlyphsOf(*page);

  std::string text;
  const std::string firstDescription = TrimTrailingBlanks(first->description);
  const std::string secondDescription = TrimTrailingBlanks(second->description);
  const bool descriptionsDiffer = firstDescription != secondDescription;
  if (descriptionsDiffer) {
    text += Text(Message::FirstDescription, run.Shown(firstDescription)) + "\n";
    text += Text(Message::SecondDescription, run.Shown(secondDescription)) + "\n";
  }
  bool entriesDiffer = false;
  for (std::size_t c = 0; c < 256; ++c) {
    if (first->table[c] == second->table[c]) continue;
    entriesDiffer = true;
    text += Hex(static_cast<std::uint8_t>(c)) + ": " + CodeAndGlyph(run, first->table[c], glyphs) +
            " | " + CodeAndGlyph(run, second->table[c], glyphs) + "\n";
  }
  // --quiet drops the text on standard output but not a file asked for with -o. Equal tables give
  // an empty text, and with -o that still writes an empty file. The exit code comes from the
  // comparison, not from what was printed.
  if ((!run.command.quiet || run.command.output) && !run.Emit(text)) return kTableToolTrouble;
  return descriptionsDiffer || entriesDiffer ? kTableToolDifferent : kTableToolDone;
}

// --- check ------------------------------------------------------------------

int Check(const Run& run) {
  const std::optional<TableSource> source = run.ReadTable(run.command.operands[0]);
  if (!source) return kTableToolTrouble;
  const InvertibilityLists lists = ListInvertibility(source->table);
  std::string text;
  for (const MultiImage& multi : lists.multiImages) {
    // The row's text already has an "x" before each place, so bare hex digits go in; the further
    // preimages are added with Hex, which brings its own. If x41 and x61 both map to x41, the line
    // is "Multi image: x41: x41 x61".
    text += Text(Message::MultiImageRow, HexByte(multi.value), HexByte(multi.preimages[0]));
    for (std::size_t k = 1; k < multi.preimages.size(); ++k) text += " " + Hex(multi.preimages[k]);
    text += "\n";
  }
  if (!lists.Invertible()) {
    if (lists.noImages.empty()) {
      text += Text(Message::NoImagesNone);
    } else {
      text += Text(Message::NoImagesHead);
      for (const std::uint8_t value : lists.noImages) text += " " + Hex(value);
    }
    text += "\n";
  }
  text += Text(lists.Invertible() ? Message::TableInvertible : Message::TableNotInvertible);
  text += "\n";
  if (!run.Emit(text)) return kTableToolTrouble;
  // A table that is not invertible ends with 1, while a table that cannot be read or a failed
  // write ends with the trouble code, so a script can tell the two apart.
  return lists.Invertible() ? kTableToolDone : kTableToolDifferent;
}

}  // namespace

std::optional<std::uint8_t> ParseByteOption(std::string_view text) {
  const auto hexDigit = [](char c) { return HexDigitValue(UpperAscii(c)); };
  std::string_view digits = text;
  // Hex needs exactly two digits after "0x" or "x". Other texts count as decimal of one to three
  // digits, so "0x3" fails at its 'x' and "x3" fails too. "x3F" gives 3 * 16 + 15 = 63.
  if (digits.size() == 4 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
  } else if (digits.size() == 3 && (digits[0] == 'x' || digits[0] == 'X')) {
    digits.remove_prefix(1);
  } else {
    // At most three digits keeps the sum at 999 or below, so it cannot overflow; the range test
    // after the loop then refuses 256 and above.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
  }
  const int high = hexDigit(digits[0]);
  const int low = hexDigit(digits[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<std::uint8_t>(high * 16 + low);
}

// Works in two passes. The first sorts the arguments into operands and options, the second applies
// the options once the subcommand is known. Errors are stored and not printed, and the first pass
// goes on after one, so a later --help is still seen.
TableToolCommand ReadTableToolCommand(const std::vector<std::string>& arguments) {
  TableToolCommand command;
  std::vector<std::string> positional;
  std::vector<GivenOption> options;
  bool optionsEnded = false;
  const auto usage = [&command](std::string text) {
    // The first error wins; a later one is dropped, so the user gets one message for one run.
    if (!command.usageError) command.usageError = std::move(text);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" has size 1 and so counts as an operand, which is how apply gets standard input.
    // After "--" everything is an operand, even a name that begins with '-'.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help") {
      // Of --help and --version the one that comes first counts.
      if (!command.version) command.help = true;
      continue;
    }
    if (argument == "--version") {
      if (!command.help) command.version = true;
      continue;
    }
    if (argument == "-q" || argument == "--quiet") {
      command.quiet = true;
      continue;
    }
    // --name=value, --name value, -xvalue, -x value.
    const bool isLong = argument[1] == '-';
    const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
    // "--output=F" gives "--output", and without '=' the whole argument is the name. "-oF" gives
    // "-o", and what follows the two characters is the value.
    const std::string name = isLong ? argument.substr(0, equals) : argument.substr(0, 2);
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& candidate : kOptions) {
      if (name == candidate.longName || (!isLong && name == candidate.shortName)) spec = &candidate;
    }
    if (spec == nullptr) {
      usage(Text(Message::UnknownOption, name));
      continue;
    }
    GivenOption given{spec, name, {}};
    const bool inlineValue = isLong ? equals != std::string::npos : argument.size() > 2;
    if (!spec->takesValue) {
      // "--all=1" is refused with the whole argument in the message, as --all takes no value. The
      // option still joins the list, but it is not applied, because the error stops the second
      // pass.
      if (inlineValue) usage(Text(Message::UnknownOption, argument));
      options.push_back(given);
      continue;
    }
    if (inlineValue) {
      given.value = isLong ? argument.substr(equals + 1) : argument.substr(2);
      given.typed = argument;
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, so "-o --help" names a file "--help".
      // Moving i on keeps it from being read again as an option.
      given.value = arguments[++i];
      given.typed = name + "=" + given.value;
    } else {
      usage(Text(Message::NeedsValue, name));
      continue;
    }
    options.push_back(given);
  }

  // "vorntable --help" alone also sets this error; it does no harm, because RunTableTool looks at
  // help and version first.
  if (positional.empty()) {
    usage(Text(Message::NoSubcommand));
    return command;
  }
  for (const SubcommandName& entry : kSubcommands) {
    if (positional[0] == entry.name) command.subcommand = entry.subcommand;
  }
  if (command.subcommand == Subcommand::None) {
    usage(Text(Message::UnknownSubcommand, positional[0]));
    return command;
  }
  command.operands.assign(positional.begin() + 1, positional.end());
  for (const GivenOption& given : options) {
    // TakeOption overwrites usageError, so the loop stops at the first error to keep it. The
    // operand count is tested last and shows only when all options were good. If an option is
    // given twice, the later value replaces the earlier one.
    if (command.usageError) break;
    TakeOption(command, given);
  }
  if (!OperandsFit(command.subcommand, command.operands.size()))
    usage(Text(OperandsMessage(command.subcommand)));
  return command;
}

int RunTableTool(const std::vector<std::string>& arguments, const TableToolIo& io) {
  const TableToolCommand command = ReadTableToolCommand(arguments);
  const Run run{command, io};
  // Has to come before the test for a usage error, or help would fail for want of a subcommand.
  // The text goes to standard output even when -o is given.
  if (command.help || command.version) {
    if (WriteAll(io.out, Text(command.help ? Message::Help : Message::Version)))
      return kTableToolDone;
    run.SystemError(Text(Message::StandardOutput), errno);
    return kTableToolTrouble;
  }
  if (command.usageError) {
    run.Error(*command.usageError);
    return kTableToolTrouble;
  }
  switch (command.subcommand) {
    case Subcommand::Map:
      return Map(run);
    case Subcommand::Apply:
      return Apply(run);
    case Subcommand::Show:
      return Show(run);
    case Subcommand::Diff:
      return Diff(run);
    case Subcommand::Check:
      return Check(run);
    // A missing or unknown subcommand has set usageError and returned above, so this case is here
    // to complete the switch.
    case Subcommand::None:
      break;
  }
  return kTableToolTrouble;
}

}  // namespace vorn
