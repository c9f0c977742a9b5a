// The table file: a DOS text file of V, D and T directives with comments after
// ';'. The writer gives exactly 265 lines; the reader accepts far more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/table.h"

namespace vorn {

enum class TableFileProblem {
  NotFound,                     // cannot be opened for reading; ends the read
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

// A file that cannot be opened, or not read to its end, is NotFound.
TableFileRead ReadTableFile(const std::string& fileName, std::uint8_t descriptionLength,
                            const ProblemHandler& handler);

enum class TableWriteResult { Written, CannotOpenForOutput, WriteError };

// description holds exactly descriptionLength characters (padded by the caller;
// a shorter one is filled up with blanks, a longer one cut).
// A failed write leaves an existing file as it was.
TableWriteResult WriteTableFile(const std::string& fileName, const TranslationTable& table,
                                std::string_view description, std::uint8_t descriptionLength);

}  // namespace vorn
