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

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool IsVersion(const std::string& token) { return token == "VORN10" || token == "VORN11"; }

std::string TrimBlanksAndTabs(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrTab(text[begin])) ++begin;
  while (end > begin && IsBlankOrTab(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool IsValueToken(const std::string& token, std::uint8_t& value) {
  if (token.empty() || token.size() > 3) return false;
  const ParsedValue parsed = ParseValue(token);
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
  const std::string_view excerpt = line.substr(0, kExcerptLength);
  if (Ask(handler, problem, excerpt) == ProblemAnswer::GoOn) return true;
  return Stop(parse, problem, excerpt);
}

// Treats one whole line; false when it ended the read.
bool TakeLine(TableFileParse& parse, std::string_view line, const ProblemHandler& handler) {
  if (const std::size_t semicolon = line.find(';'); semicolon != std::string_view::npos) {
    line = line.substr(0, semicolon);
  }
  std::size_t lead = 0;
  while (lead < line.size() && IsBlankOrTab(line[lead])) ++lead;
  line.remove_prefix(lead);

  std::size_t position = 1;
  const std::string directive = NextToken(line, position);
  if (directive.empty()) return true;

  TableFileContents& contents = parse.contents;
  if (directive == "V") {
    return IsVersion(NextToken(line, position)) || Stop(parse, TableFileProblem::BadVersion);
  }
  if (directive == "D") {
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
  if (directive == "T") {
    std::uint8_t entry = 0;
    std::uint8_t value = 0;
    const std::string first = NextToken(line, position);
    const std::string second = NextToken(line, position);
    if (IsValueToken(first, entry) && IsValueToken(second, value)) {
      contents.table[entry] = value;
      return true;
    }
    return LineProblem(parse, TableFileProblem::IllegalTranslationDirective, line, handler);
  }
  return LineProblem(parse, TableFileProblem::IllegalDirective, line, handler);
}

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
  std::size_t at = 0;
  while (at < piece.size() && !parse.ended) {
    if (parse.afterCr) {
      parse.afterCr = false;
      if (piece[at] == '\n') {
        ++at;
        continue;
      }
    }
    // The characters up to the next line end or character 26 join the line
    // in one piece (a program that starts for one short run feels a loop
    // over single characters).
    std::size_t end = at;
    while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n' &&
           piece[end] != kEndOfFile) {
      ++end;
    }
    if (end > at) {
      parse.lineStarted = true;
      const std::size_t room = kMaxLineLength - std::min(parse.line.size(), kMaxLineLength);
      parse.line.append(piece.substr(at, std::min(room, end - at)));
    }
    if (end == piece.size()) break;
    const char c = piece[end];
    at = end + 1;
    if (c == kEndOfFile) {
      // Nothing after it is read; the line it cuts is still a line.
      parse.ended = true;
      if (parse.lineStarted) EndLine(parse, handler);
      break;
    }
    parse.afterCr = c == '\r';
    EndLine(parse, handler);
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
                            const ProblemHandler& handler) {
  struct stat st;
  const int fd = OpenSource(fileName, st);
  if (fd < 0) return Ended(TableFileProblem::NotFound);

  // Read in blocks, so that a file of any size needs no more memory than one
  // block, and nothing is read after character 26 or a stop.
  TableFileParse parse = StartTableFile(descriptionLength);
  std::vector<char> block(kReadBlock);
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
  if (!parse.stopped && (failed || !closed)) return Ended(TableFileProblem::NotFound);
  return FinishTableFile(parse, handler);
}

std::string FormatTableFile(const TranslationTable& table, std::string_view description,
                            std::uint8_t descriptionLength) {
  // The description line always holds exactly L characters. A carriage
  // return, line feed or Ctrl-Z among them would end the line or the whole
  // file when it is read back, and the table rows behind it would be lost:
  // they are written as blanks.
  std::string paddedDescription(description.substr(0, descriptionLength));
  paddedDescription.resize(descriptionLength, ' ');
  for (char& c : paddedDescription) {
    if (c == '\r' || c == '\n' || c == kEndOfFile) c = ' ';
  }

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
  put("D " + paddedDescription +
      "   ; description (max length: " + std::to_string(descriptionLength) + ")");
  put("; Translation table follows.");
  put("; Start each row with a 'T'; first value is mapped to second value.");
  put("; Missing values will be mapped to themselves.");
  for (std::size_t i = 0; i < table.size(); ++i) {
    text += "T  x";
    text += HexByte(static_cast<std::uint8_t>(i));
    text += " x";
    text += HexByte(table[i]);
    text += "\r\n";
  }
  put("; End of translation table");
  return text;
}

TableWriteResult WriteTableFile(const std::string& fileName, const TranslationTable& table,
                                std::string_view description, std::uint8_t descriptionLength) {
  switch (ReplaceFile(fileName, FormatTableFile(table, description, descriptionLength))) {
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
