// The table-file reader on any bytes, once with a handler that goes on and
// once with one that stops. What it reads must survive the writer and a
// second read unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/table_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  using fuzz::Check;
  static const std::string input = fuzz::ScratchName("table-in");
  static const std::string output = fuzz::ScratchName("table-out");
  fuzz::WriteScratch(input, data, size);
  // The description length comes from the first byte, so all of 0..255 is tried.
  const std::uint8_t L = size > 0 ? data[0] : 40;

  int calls = 0;
  const ProblemHandler goOn = [&calls](TableFileProblem problem, std::string_view excerpt) {
    ++calls;
    Check(problem != TableFileProblem::NotFound && problem != TableFileProblem::BadVersion,
          "only line problems reach the handler");
    Check(excerpt.size() <= 20, "excerpt of at most 20 characters");
    return ProblemAnswer::GoOn;
  };
  const TableFileRead read = ReadTableFile(input, L, goOn);
  if (read.contents) {
    Check(read.contents->description.size() <= L, "description cut to L");
  } else {
    Check(read.problem == TableFileProblem::BadVersion, "going on ends only at a bad version");
  }

  const ProblemHandler stop = [](TableFileProblem, std::string_view) {
    return ProblemAnswer::Stop;
  };
  const TableFileRead stopped = ReadTableFile(input, L, stop);
  Check(stopped.contents.has_value() == (read.contents.has_value() && calls == 0),
        "stop gives contents exactly when no problem was met");
  if (stopped.contents) Check(stopped.contents->table == read.contents->table, "same table");

  // Written and read again, the contents come back; descriptions of more than
  // 253 characters do not fit in a line of 255.
  if (read.contents && L <= 253) {
    std::string description = read.contents->description;
    description.resize(L, ' ');
    Check(WriteTableFile(output, read.contents->table, description, L) == TableWriteResult::Written,
          "writing the scratch file");
    const TableFileRead again = ReadTableFile(output, L, stop);
    Check(again.contents.has_value(), "the written file reads without problems");
    Check(again.contents->table == read.contents->table, "table survives the round trip");
    // The cut to L comes after the trimming, so a description read may end in
    // a blank; read again, that blank is trimmed.
    std::string expected = read.contents->description;
    while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t')) {
      expected.pop_back();
    }
    Check(again.contents->description == expected, "description survives the round trip");
  }
  return 0;
}
