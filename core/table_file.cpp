// The table file: written as exactly 265 CR LF lines, read line by line with
// the DOS text rules. The reader's limits: a line holds at most 255
// characters (the rest of a longer line is skipped); character 26 ends the
// file; a CR, a CR LF or a lone LF ends a line. A file that cannot be read to
// its end counts as one that cannot be opened.
#include "core/table_file.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/host_files.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kExcerptLength = 20;
constexpr char kEndOfFile = 26;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Hands out the lines of an open file, one at a time, by the rules above.
struct LineReader {
  int fd = -1;
  std::vector<char> block = std::vector<char>(65536);
  std::size_t at = 0;
  std::size_t filled = 0;
  bool ended = false;    // end of file or character 26 met
  bool failed = false;   // a read failed
  bool afterCr = false;  // the last line ended with a CR: an LF now belongs to it

  // The next byte, or -1 at the end.
  int Next() {
    if (ended) return -1;
    if (at == filled) {
      ssize_t got;
      do {
        got = read(fd, block.data(), block.size());
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        failed = got < 0;
        ended = true;
        return -1;
      }
      at = 0;
      filled = static_cast<std::size_t>(got);
    }
    const char c = block[at++];
    if (c == kEndOfFile) {
      ended = true;
      return -1;
    }
    return static_cast<unsigned char>(c);
  }

  // False when no line is left.
  bool NextLine(std::string& line) {
    line.clear();
    int c = Next();
    if (afterCr && c == '\n') c = Next();
    afterCr = false;
    if (c < 0) return false;
    for (; c >= 0; c = Next()) {
      if (c == '\r') {
        afterCr = true;
        return true;
      }
      if (c == '\n') return true;
      if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(c));
    }
    return true;
  }
};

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

TableFileRead Ended(TableFileProblem problem, std::string excerpt = {}) {
  TableFileRead read;
  read.problem = problem;
  read.excerpt = std::move(excerpt);
  return read;
}

// Hands a bad line to the handler; true (with result set) when it says stop.
bool LineProblem(TableFileProblem problem, const std::string& line, const ProblemHandler& handler,
                 TableFileRead& result) {
  std::string excerpt = line.substr(0, kExcerptLength);
  if (Ask(handler, problem, excerpt) == ProblemAnswer::GoOn) return false;
  result = Ended(problem, std::move(excerpt));
  return true;
}

}  // namespace

TableFileRead ReadTableFile(const std::string& fileName, std::uint8_t descriptionLength,
                            const ProblemHandler& handler) {
  LineReader reader;
  struct stat st;
  reader.fd = OpenSource(fileName, st);
  if (reader.fd < 0) return Ended(TableFileProblem::NotFound);

  TableFileContents contents;
  contents.table = IdentityTable();
  TableFileRead result;
  bool stopped = false;

  std::string line;
  while (!stopped && reader.NextLine(line)) {
    if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos) {
      line.erase(semicolon);
    }
    std::size_t lead = 0;
    while (lead < line.size() && IsBlankOrTab(line[lead])) ++lead;
    line.erase(0, lead);

    std::size_t position = 1;
    const std::string directive = NextToken(line, position);
    if (directive.empty()) continue;

    if (directive == "V") {
      if (!IsVersion(NextToken(line, position))) {
        result = Ended(TableFileProblem::BadVersion);
        stopped = true;
      }
    } else if (directive == "D") {
      if (!contents.description.empty() &&
          Ask(handler, TableFileProblem::MultipleDescriptions, {}) == ProblemAnswer::Stop) {
        result = Ended(TableFileProblem::MultipleDescriptions);
        stopped = true;
      } else {
        contents.description = TrimBlanksAndTabs(std::string_view(line).substr(position - 1));
        if (contents.description.size() > descriptionLength) {
          contents.description.resize(descriptionLength);
        }
        contents.hasDescription = true;
      }
    } else if (directive == "T") {
      std::uint8_t entry = 0;
      std::uint8_t value = 0;
      const std::string first = NextToken(line, position);
      const std::string second = NextToken(line, position);
      if (IsValueToken(first, entry) && IsValueToken(second, value)) {
        contents.table[entry] = value;
      } else {
        stopped = LineProblem(TableFileProblem::IllegalTranslationDirective, line, handler, result);
      }
    } else {
      stopped = LineProblem(TableFileProblem::IllegalDirective, line, handler, result);
    }
  }

  const bool closed = close(reader.fd) == 0;
  if (stopped) return result;
  if (reader.failed || !closed) return Ended(TableFileProblem::NotFound);
  result.contents = std::move(contents);
  return result;
}

TableWriteResult WriteTableFile(const std::string& fileName, const TranslationTable& table,
                                std::string_view description, std::uint8_t descriptionLength) {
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
  text.reserve(4096);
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
    put("T  x" + HexByte(static_cast<std::uint8_t>(i)) + " x" + HexByte(table[i]));
  }
  put("; End of translation table");

  switch (ReplaceFile(fileName, text)) {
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
