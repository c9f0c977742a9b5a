// SPDX-License-Identifier: MIT
// The table file: a DOS text file of V, D and T directives with comments after
// ';'. The format lives in functions on bytes (ParseTableFile, FormatTableFile)
// that know no file; ReadTableFile and WriteTableFile are a read and a safe
// replacement around them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/host_files.h"
#include "core/table.h"

namespace vorn {

enum class TableFileProblem {
  NotFound,                     // cannot be opened for reading; ends the read
  ReadError,                    // a folder, or a read that failed; ends the read
  BadVersion,                   // V line with another version; ends the read
  IllegalTranslationDirective,  // bad T line; ends the read when the handler stops
  IllegalDirective,             // bad first token; ends the read when the handler stops
  MultipleDescriptions,         // D line after a non-empty one; ends when the handler stops
};

enum class ProblemAnswer { GoOn, Stop };

// Called for the three problems that may let the read go on; excerpt is the
// first 20 characters of the bad line (empty for MultipleDescriptions). An
// empty handler answers stop.
using ProblemHandler =
    std::function<ProblemAnswer(TableFileProblem problem, std::string_view excerpt)>;

struct TableFileContents {
  TranslationTable table{};  // identity, changed by every accepted T line
  std::string description;   // last D line, trimmed, cut to L
  bool hasDescription = false;
};

struct TableFileRead {
  std::optional<TableFileContents> contents;              // set when the read reached the end
  TableFileProblem problem = TableFileProblem::NotFound;  // what ended it otherwise
  std::string excerpt;                                    // for the two line problems
};

// Reads the text of a table file: CR, CR LF or a lone LF ends a line, a line
// is cut to 255 characters, character 26 ends the text. Never NotFound nor
// ReadError.
TableFileRead ParseTableFile(std::string_view text, std::uint8_t descriptionLength,
                             const ProblemHandler& handler);

// The same reader fed piece by piece, for a source read in blocks: whatever
// the cuts between the pieces, the result is ParseTableFile's for their sum.
struct TableFileParse {
  std::uint8_t descriptionLength = 0;
  TableFileContents contents;  // so far
  std::string line;            // the line so far, at most 255 characters
  bool lineStarted = false;    // a character of the next line has been met
  bool afterCr = false;        // the last line ended with a CR: an LF now belongs to it
  bool ended = false;          // character 26 met, or stopped: nothing more is read
  bool stopped = false;        // a problem ended the read; result holds it
  TableFileRead result;
};
TableFileParse StartTableFile(std::uint8_t descriptionLength);
// False once the read has ended: the rest of the source is not needed.
bool FeedTableFile(TableFileParse& parse, std::string_view piece, const ProblemHandler& handler);
TableFileRead FinishTableFile(TableFileParse& parse, const ProblemHandler& handler);

// A file (found as lookup says) that cannot be opened is NotFound; a folder,
// or a file that cannot be read to its end, is ReadError.
TableFileRead ReadTableFile(const std::string& fileName, std::uint8_t descriptionLength,
                            const ProblemHandler& handler,
                            NameLookup lookup = NameLookup::CaseBlind);

enum class TableWriteResult { Written, CannotOpenForOutput, WriteError };

// The 265 lines, each ended by CR LF. description holds exactly
// descriptionLength characters (padded by the caller; a shorter one is filled
// up with blanks, a longer one cut).
std::string FormatTableFile(const TranslationTable& table, std::string_view description,
                            std::uint8_t descriptionLength);

// The most characters of a description that a D line as FormatTableFile
// writes it gives back: the reader keeps the first 255 characters of a line,
// and "D " comes first.
inline constexpr std::size_t kLongestDescriptionReadBack = 253;

// What reading back the D line of FormatTableFile(table, description,
// descriptionLength) makes of the description, trailing blanks aside: all
// of it; cut at a ';', which the reader takes for the start of a comment
// (the format has no escape); or cut to kLongestDescriptionReadBack
// characters by the line's limit, when more than blanks and tabs stand
// behind them. The file is written as it is all the same; this tells the
// caller what it will not give back.
enum class DescriptionReadBack { Whole, CutAtSemicolon, CutToLineLength };
DescriptionReadBack DescriptionWhenReadBack(std::string_view description,
                                            std::uint8_t descriptionLength);

// Replaces fileName (found as lookup says) with FormatTableFile's text. A
// failed write leaves an existing file as it was.
TableWriteResult WriteTableFile(const std::string& fileName, const TranslationTable& table,
                                std::string_view description, std::uint8_t descriptionLength,
                                NameLookup lookup = NameLookup::CaseBlind);

}  // namespace vorn
