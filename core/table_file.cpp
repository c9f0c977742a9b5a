// SPDX-License-Identifier: MIT
// The table file: written as exactly 265 CR LF lines, read line by line with
// the DOS text rules. The reader's limits: a line holds at most 255
// characters (the rest of a longer line is skipped); character 26 ends the
// file; a CR, a CR LF or a lone LF ends a line. The parser works on bytes fed
// in pieces and knows no file; a file that cannot be read to its end counts
// as one that cannot be opened.
#include "core/table_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/host_files.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kExcerptLength = 20;
// A table file is a few kilobytes; a larger block would only cost a program
// that starts for one short run the pages it never fills.
constexpr std::size_t kReadBlock = 4096;
constexpr char kEndOfFile = 26;
constexpr char kCommentStart = ';';                  // to the end of the line
constexpr std::string_view kDescriptionLead = "D ";  // the D line as written, up to the description
static_assert(kDescriptionLead.size() + kLongestDescriptionReadBack == kMaxLineLength);

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The first count characters of text, or all of a shorter one.
std::string_view Head(std::string_view text, std::size_t count) {
  return std::string_view(text.data(), std::min(text.size(), count));
}

bool IsVersion(const std::string& token) { return token == "VORN10" || token == "VORN11"; }

std::string TrimBlanksAndTabs(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrTab(text[begin])) ++begin;
  while (end > begin && IsBlankOrTab(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// A value token of 1 to 3 characters that ParseValue accepts (in upper case).
bool IsValueToken(std::string_view token, std::uint8_t& value) {
  if (token.empty() || token.size() > 3) return false;
  char upper[3];
  for (std::size_t i = 0; i < token.size(); ++i) upper[i] = UpperAscii(token[i]);
  const ParsedValue parsed = ParseValue(std::string_view(upper, token.size()));
  value = parsed.value;
  return parsed.ok;
}

ProblemAnswer Ask(const ProblemHandler& handler, TableFileProblem problem,
                  std::string_view excerpt) {
  // Without a handler nobody can agree to go on.
  return handler ? handler(problem, excerpt) : ProblemAnswer::Stop;
}

TableFileRead Ended(TableFileProblem problem, std::string_view excerpt = {}) {
  TableFileRead read;
  read.problem = problem;
  read.excerpt = std::string(excerpt);
  return read;
}

// Ends the read with problem; always false, for the caller to hand on.
bool Stop(TableFileParse& parse, TableFileProblem problem, std::string_view excerpt = {}) {
  parse.result = Ended(problem, excerpt);
  parse.stopped = true;
  parse.ended = true;
  return false;
}

// Hands a bad line to the handler; false when it says stop.
bool LineProblem(TableFileParse& parse, TableFileProblem problem, std::string_view line,
                 const ProblemHandler& handler) {
  const std::string_view excerpt = Head(line, kExcerptLength);
  if (Ask(handler, problem, excerpt) == ProblemAnswer::GoOn) return true;
  return Stop(parse, problem, excerpt);
}

// Treats one whole line; false when it ended the read.
bool TakeLine(TableFileParse& parse, std::string_view line, const ProblemHandler& handler) {
  if (const std::size_t semicolon = line.find(kCommentStart); semicolon != std::string_view::npos) {
    line.remove_suffix(line.size() - semicolon);
  }
  std::size_t lead = 0;
  while (lead < line.size() && IsBlankOrTab(line[lead])) ++lead;
  line.remove_prefix(lead);

  // The first token now starts the line. Only a token of one character is a
  // directive, so the character after it tells enough: a long run of
  // anything is not walked. Later tokens are looked at as they stand and
  // compared in upper case.
  if (line.empty()) return true;
  const bool oneCharacter = line.size() == 1 || IsBlankOrTab(line[1]);
  const char letter = oneCharacter ? UpperAscii(line[0]) : '\0';
  std::size_t position = 2;  // on the separator behind the directive

  TableFileContents& contents = parse.contents;
  if (letter == 'V') {
    return IsVersion(NextToken(line, position)) || Stop(parse, TableFileProblem::BadVersion);
  }
  if (letter == 'D') {
    if (!contents.description.empty() &&
        Ask(handler, TableFileProblem::MultipleDescriptions, {}) == ProblemAnswer::Stop) {
      return Stop(parse, TableFileProblem::MultipleDescriptions);
    }
    contents.description = TrimBlanksAndTabs(line.substr(position - 1));
    if (contents.description.size() > parse.descriptionLength) {
      contents.description.resize(parse.descriptionLength);
    }
    contents.hasDescription = true;
    return true;
  }
  if (letter == 'T') {
    std::uint8_t entry = 0;
    std::uint8_t value = 0;
    const std::string_view first = NextTokenAsWritten(line, position);
    const std::string_view second = NextTokenAsWritten(line, position);
    if (IsValueToken(first, entry) && IsValueToken(second, value)) {
      contents.table[entry] = value;
      return true;
    }
    return LineProblem(parse, TableFileProblem::IllegalTranslationDirective, line, handler);
  }
  return LineProblem(parse, TableFileProblem::IllegalDirective, line, handler);
}

// Adds a run of the line being read; the run may end in a later piece.
void AddToLine(TableFileParse& parse, std::string_view run) {
  if (run.empty()) return;
  parse.lineStarted = true;
  parse.line.append(Head(run, kMaxLineLength - parse.line.size()));
}

// Treats the line gathered so far.
void EndLine(TableFileParse& parse, const ProblemHandler& handler) {
  TakeLine(parse, parse.line, handler);
  parse.line.clear();
  parse.lineStarted = false;
}

}  // namespace

TableFileParse StartTableFile(std::uint8_t descriptionLength) {
  TableFileParse parse;
  parse.descriptionLength = descriptionLength;
  parse.contents.table = IdentityTable();
  return parse;
}

bool FeedTableFile(TableFileParse& parse, std::string_view piece, const ProblemHandler& handler) {
  // Character 26 ends the text: nothing after it is looked at, and the line
  // it cuts is still a line.
  const std::size_t endOfFile = piece.find(kEndOfFile);
  const std::string_view text = Head(piece, endOfFile);

  std::size_t at = 0;
  while (at < text.size() && !parse.ended) {
    if (parse.afterCr) {
      parse.afterCr = false;
      if (text[at] == '\n') {
        ++at;
        continue;
      }
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view run(text.data() + at, end - at);
    if (end == text.size()) {
      AddToLine(parse, run);  // the line goes on in the next piece
      break;
    }
    parse.afterCr = text[end] == '\r';
    if (parse.lineStarted) {
      AddToLine(parse, run);
      EndLine(parse, handler);
    } else {
      // A line that lies whole in the piece is read where it stands.
      TakeLine(parse, Head(run, kMaxLineLength), handler);
    }
    at = end + 1;
  }
  if (endOfFile != std::string_view::npos && !parse.ended) {
    parse.ended = true;
    if (parse.lineStarted) EndLine(parse, handler);
  }
  return !parse.ended;
}

TableFileRead FinishTableFile(TableFileParse& parse, const ProblemHandler& handler) {
  // The last line may lack its line end.
  if (!parse.ended && parse.lineStarted) EndLine(parse, handler);
  if (parse.stopped) return std::move(parse.result);
  TableFileRead read;
  read.contents = std::move(parse.contents);
  return read;
}

TableFileRead ParseTableFile(std::string_view text, std::uint8_t descriptionLength,
                             const ProblemHandler& handler) {
  TableFileParse parse = StartTableFile(descriptionLength);
  FeedTableFile(parse, text, handler);
  return FinishTableFile(parse, handler);
}

TableFileRead ReadTableFile(const std::string& fileName, std::uint8_t descriptionLength,
                            const ProblemHandler& handler, NameLookup lookup) {
  struct stat st;
  const int fd = OpenSource(fileName, st, lookup);
  if (fd < 0) {
    return Ended(errno == EISDIR ? TableFileProblem::ReadError : TableFileProblem::NotFound);
  }

  // Read in blocks, so that a file of any size needs no more memory than one
  // block, and nothing is read after character 26 or a stop.
  TableFileParse parse = StartTableFile(descriptionLength);
  // A small regular file, the usual table file, is read whole in one block of
  // its size.
  const bool small =
      S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<std::size_t>(st.st_size) < kReadBlock;
  std::vector<char> block(small ? static_cast<std::size_t>(st.st_size) : kReadBlock);
  bool failed = false;
  // A regular file read up to the size that fstat gave is at its end; asking
  // once more would only confirm it.
  const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
  off_t left = st.st_size;
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    const std::string_view piece(block.data(), static_cast<std::size_t>(got));
    if (!FeedTableFile(parse, piece, handler)) break;
    left -= got;
    if (sized && left <= 0) break;
  }
  const bool closed = close(fd) == 0;
  if (!parse.stopped && (failed || !closed)) return Ended(TableFileProblem::ReadError);
  return FinishTableFile(parse, handler);
}

namespace {

// The description line always holds exactly L characters. A carriage
// return, line feed or Ctrl-Z among them would end the line or the whole
// file when it is read back, and the table rows behind it would be lost:
// they are written as blanks.
std::string WrittenDescription(std::string_view description, std::uint8_t descriptionLength) {
  std::string written = FitText(description, descriptionLength);
  for (char& c : written) {
    if (c == '\r' || c == '\n' || c == kEndOfFile) c = ' ';
  }
  return written;
}

}  // namespace

std::string FormatTableFile(const TranslationTable& table, std::string_view description,
                            std::uint8_t descriptionLength) {
  const std::string paddedDescription = WrittenDescription(description, descriptionLength);

  std::string text;
  text.reserve(4096 + descriptionLength);
  const auto put = [&text](std::string_view line) {
    text += line;
    text += "\r\n";
  };
  put("; Translation table for use with Vornedit");
  put("; Everything after a ';' is a comment.");
  put("; Values are decimal by default, and hexadecimal if preceded by 'x'.");
  put("V VORN10" + std::string(20, ' ') + "; version");
  put(std::string(kDescriptionLead) + paddedDescription +
      "   ; description (max length: " + std::to_string(descriptionLength) + ")");
  put("; Translation table follows.");
  put("; Start each row with a 'T'; first value is mapped to second value.");
  put("; Missing values will be mapped to themselves.");
  // Each row is "T  xII xOO", put in whole.
  char row[] = "T  x.. x..\r\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string in = HexByte(static_cast<std::uint8_t>(i));
    const std::string out = HexByte(table[i]);
    row[4] = in[0];
    row[5] = in[1];
    row[8] = out[0];
    row[9] = out[1];
    text.append(row, sizeof row - 1);
  }
  put("; End of translation table");
  return text;
}

DescriptionReadBack DescriptionWhenReadBack(std::string_view description,
                                            std::uint8_t descriptionLength) {
  const std::string written = WrittenDescription(description, descriptionLength);
  const std::string_view kept = Head(written, kLongestDescriptionReadBack);
  if (kept.find(kCommentStart) != std::string_view::npos)
    return DescriptionReadBack::CutAtSemicolon;
  if (written.find_first_not_of(" \t", kept.size()) != std::string::npos)
    return DescriptionReadBack::CutToLineLength;
  return DescriptionReadBack::Whole;
}

TableWriteResult WriteTableFile(const std::string& fileName, const TranslationTable& table,
                                std::string_view description, std::uint8_t descriptionLength,
                                NameLookup lookup) {
  switch (ReplaceFile(fileName, FormatTableFile(table, description, descriptionLength), lookup)) {
    case ReplaceResult::Replaced:
      return TableWriteResult::Written;
    case ReplaceResult::CannotOpen:
      return TableWriteResult::CannotOpenForOutput;
    case ReplaceResult::WriteError:
      break;
  }
  return TableWriteResult::WriteError;
}

}  // namespace vorn
