// SPDX-License-Identifier: MIT
// The table-file parser on any bytes, whole with a handler that goes on, and
// again fed in pieces, with a handler that goes on or one that stops. What it reads must
// survive the formatter and a second parse unchanged (checked once for each
// distinct value read).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/table_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace vorn;
using fuzz::Check;

bool SameRead(const TableFileRead& a, const TableFileRead& b) {
  if (a.contents.has_value() != b.contents.has_value()) return false;
  if (!a.contents) return a.problem == b.problem && a.excerpt == b.excerpt;
  return a.contents->table == b.contents->table &&
         a.contents->description == b.contents->description &&
         a.contents->hasDescription == b.contents->hasDescription;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The description length comes from the first byte, so all of 0..255 is tried.
  const std::uint8_t L = size > 0 ? data[0] : 40;

  // What the handler that goes on saw (one record, so that the handler fits
  // in the std::function without an allocation).
  struct Seen {
    int calls = 0;
    TableFileProblem firstProblem = TableFileProblem::NotFound;
    std::string firstExcerpt;
  } seen;
  const ProblemHandler goOn = [&seen](TableFileProblem problem, std::string_view excerpt) {
    Check(problem != TableFileProblem::NotFound && problem != TableFileProblem::BadVersion,
          "only line problems reach the handler");
    Check(excerpt.size() <= 20, "excerpt of at most 20 characters");
    if (seen.calls++ == 0) {
      seen.firstProblem = problem;
      seen.firstExcerpt = excerpt;
    }
    return ProblemAnswer::GoOn;
  };
  const TableFileRead read = ParseTableFile(text, L, goOn);
  Check(read.contents.has_value() || read.problem != TableFileProblem::NotFound,
        "the parser never gives NotFound");
  if (read.contents) {
    Check(read.contents->description.size() <= L, "description cut to L");
  } else {
    Check(read.problem == TableFileProblem::BadVersion, "going on ends only at a bad version");
  }

  // Fed in pieces whose lengths come from the input itself, the parser must
  // give what it gave for the whole. With a handler that goes on (inputs of
  // even length): the same read and the same problems. With one that stops
  // (odd length): contents exactly when no problem was met, else the end at
  // the first problem, with its excerpt.
  const bool stop = size % 2 == 1;
  int pieceCalls = 0;
  const ProblemHandler inPieces = [&](TableFileProblem, std::string_view) {
    ++pieceCalls;
    return stop ? ProblemAnswer::Stop : ProblemAnswer::GoOn;
  };
  TableFileParse parse = StartTableFile(L);
  for (std::size_t at = 0, i = 0; at < size; ++i) {
    const std::size_t piece = 1 + data[i % size];
    if (!FeedTableFile(parse, text.substr(at, piece), inPieces)) break;
    at += piece;
  }
  const TableFileRead pieces = FinishTableFile(parse, inPieces);
  if (!stop || seen.calls == 0) {
    Check(SameRead(pieces, read), "pieces give the read of the whole");
    Check(pieceCalls == seen.calls, "pieces meet the same problems");
  } else {
    Check(!pieces.contents && pieces.problem == seen.firstProblem &&
              pieces.excerpt == seen.firstExcerpt,
          "stop ends the read at the first problem");
    Check(pieceCalls == 1, "nothing is read after a stop");
  }

  // Formatted and parsed again, the contents come back; descriptions of more
  // than 253 characters do not fit in a line of 255.
  if (read.contents && L <= 253 &&
      fuzz::FirstTime(fuzz::Bytes(read.contents->table), read.contents->description, L)) {
    std::string description = read.contents->description;
    description.resize(L, ' ');
    const TableFileRead again =
        ParseTableFile(FormatTableFile(read.contents->table, description, L), L,
                       nullptr);  // no handler: any problem stops
    Check(again.contents.has_value(), "the formatted text parses without problems");
    Check(again.contents->table == read.contents->table, "table survives the round trip");
    Check(again.contents->hasDescription, "the formatted text holds a description");
    // The cut to L comes after the trimming, so a description read may end in
    // a blank; parsed again, that blank is trimmed.
    std::string expected = read.contents->description;
    while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t')) {
      expected.pop_back();
    }
    Check(again.contents->description == expected, "description survives the round trip");
  }
  return 0;
}
