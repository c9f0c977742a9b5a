// SPDX-License-Identifier: MIT
// The table file on bytes: the reader's rules and problems with their
// excerpts, the handler's go on and stop, the reader fed in pieces, the
// writer's 265 lines and the round trip. A few tests of the file wrappers for
// what only files show: missing and unreadable files, names in another case,
// reads in blocks, failed writes.
#include "core/table_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/core/test_files.h"

namespace vorn {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// One handler call in a form the tests can keep and compare. The handler is given a string_view,
// so the excerpt is copied into a string of its own that stays valid after the read is over.
struct Call {
  TableFileProblem problem;
  std::string excerpt;
  // Lets EXPECT_EQ compare whole vectors of calls, so a missing, extra or reordered call fails as
  // well as a wrong one.
  bool operator==(const Call&) const = default;
};

// A handler that writes down every call and answers from a script, then go on.
struct RecordingHandler {
  // answers[i] is the answer to call i, counted from 0; calls past the end of the script get GoOn,
  // so an empty script goes on throughout.
  std::vector<ProblemAnswer> answers;
  std::vector<Call> calls;

  // The returned handler holds a pointer to this object, which must outlive it and stay where it
  // is. Calls pile up across reads and move the place in the script, so use a fresh recorder for
  // each read.
  ProblemHandler Handler() {
    return [this](TableFileProblem problem, std::string_view excerpt) {
      calls.push_back({problem, std::string(excerpt)});
      // The call has already been stored, hence the minus 1: the first call has index 0 and takes
      // answers[0].
      const std::size_t index = calls.size() - 1;
      return index < answers.size() ? answers[index] : ProblemAnswer::GoOn;
    };
  }
};

// The ASSERT leaves this function when just one side has contents, so the optionals below are not
// read while empty. The problem and excerpt are compared only for reads without contents.
void ExpectSameRead(const TableFileRead& a, const TableFileRead& b) {
  ASSERT_EQ(a.contents.has_value(), b.contents.has_value());
  if (a.contents) {
    EXPECT_EQ(a.contents->table, b.contents->table);
    EXPECT_EQ(a.contents->description, b.contents->description);
    EXPECT_EQ(a.contents->hasDescription, b.contents->hasDescription);
  } else {
    EXPECT_EQ(a.problem, b.problem);
    EXPECT_EQ(a.excerpt, b.excerpt);
  }
}

// ParseTableFile on text; the same text fed one byte at a time, so that every
// place is a cut between pieces, must give the same read and the same calls.
TableFileRead Parse(std::string_view text, RecordingHandler& handler, std::uint8_t L = 40) {
  // A recorder of its own with a copy of the script: both reads start at the first answer, and the
  // caller's recorder holds the calls of one read, not two.
  RecordingHandler piecewise;
  piecewise.answers = handler.answers;
  TableFileParse parse = StartTableFile(L);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A false return means the read is over, at a Ctrl-Z, a bad version or a stop. The loop leaves
    // then, but FinishTableFile below is still needed to get the result. Empty text skips the loop
    // and tests start and finish alone.
    if (!FeedTableFile(parse, text.substr(i, 1), piecewise.Handler())) break;
  }
  const TableFileRead inPieces = FinishTableFile(parse, piecewise.Handler());

  // This read, with the caller's handler, is the one returned; the piecewise one serves just for
  // comparison.
  TableFileRead read = ParseTableFile(text, L, handler.Handler());
  {
    // Marks failures in this block as differences between the two ways of feeding; the block's end
    // takes the note away again.
    SCOPED_TRACE("fed one byte at a time");
    ExpectSameRead(inPieces, read);
    EXPECT_EQ(piecewise.calls, handler.calls);
  }
  return read;
}

// The identity with the given entries changed.
TranslationTable With(std::initializer_list<std::pair<int, int>> entries) {
  // With({{1, 3}}) maps 1 to 3 and leaves the other entries mapped to themselves. Values should
  // lie in 0 to 255, as the cast keeps only the low eight bits: 256 would be stored as 0.
  TranslationTable table = IdentityTable();
  for (const auto& [entry, value] : entries) {
    table[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(value);
  }
  return table;
}

TEST(TableFile, ReadsTheDirectivesOfAGoodFile) {
  struct Case {
    const char* name;
    std::string text;
    TranslationTable table;
    std::string description;
    bool hasDescription;
  };
  // In the odd decimal case 256 counts as 25 and 300 as 30. In the last case 255 blanks fill the
  // line's limit, so "Q bad" behind them is dropped unreported and reading resumes at the next
  // line. CR CR LF is a line end and then an empty line. The literal is split behind \x1A where a
  // 5 follows, because the escape would otherwise take in that digit too.
  const Case kCases[] = {
      {"empty file", "", IdentityTable(), "", false},
      {"comments and empty lines only", "; one\r\n\r\n   ; two\r\n\t\r\n", IdentityTable(), "",
       false},
      {"hexadecimal and decimal values", "T x41 x61\r\nT 66 98\r\nt X43 99\r\n",
       With({{65, 97}, {66, 98}, {67, 99}}), "", false},
      {"small hexadecimal letters", "T x1f xff\r\n", With({{31, 255}}), "", false},
      {"odd decimal rule", "T 256 300\r\n", With({{25, 30}}), "", false},
      {"later T line wins", "T 1 2\r\nT 1 3\r\n", With({{1, 3}}), "", false},
      {"third value ignored", "T 1 2 3\r\n", With({{1, 2}}), "", false},
      {"comment behind the values", "T 1 2;T 3 4\r\n", With({{1, 2}}), "", false},
      {"leading blanks and tabs", " \t T\t5\t6\r\n", With({{5, 6}}), "", false},
      {"versions in any case", "V VORN10\r\nv vorn11 anything\r\nV Vorn10;x\r\n", IdentityTable(),
       "", false},
      {"description trimmed, case kept", "D \t  Mixed Case Text \t \r\n", IdentityTable(),
       "Mixed Case Text", true},
      {"description cut to L", "d " + std::string(50, 'x') + "\r\n", IdentityTable(),
       std::string(40, 'x'), true},
      {"description cut at the comment", "D  first; second\r\n", IdentityTable(), "first", true},
      {"empty description", "D\r\n", IdentityTable(), "", true},
      {"empty then a second description", "D\r\nD second\r\n", IdentityTable(), "second", true},
      {"description keeps inner blanks", "D a  b\tc\r\n", IdentityTable(), "a  b\tc", true},
      {"lone LF ends a line", "T 1 2\nT 3 4\n", With({{1, 2}, {3, 4}}), "", false},
      {"lone CR ends a line", "T 1 2\rT 3 4\r", With({{1, 2}, {3, 4}}), "", false},
      {"CR CR LF is two lines", "T 1 2\r\r\nT 3 4", With({{1, 2}, {3, 4}}), "", false},
      {"last line without its end", "D last", IdentityTable(), "last", true},
      {"Ctrl-Z ends the file",
       "T 1 2\r\n\x1A"
       "T 3 4\r\nX bad\r\n",
       With({{1, 2}}), "", false},
      {"Ctrl-Z cuts a line",
       "T 1 2\x1A"
       "5\r\n",
       With({{1, 2}}), "", false},
      {"Ctrl-Z cuts a description", "D ab\x1A cd\r\n", IdentityTable(), "ab", true},
      {"rest of a long line skipped", std::string(255, ' ') + "Q bad\r\nT 9 8\r\n", With({{9, 8}}),
       "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingHandler handler;
    const TableFileRead read = Parse(c.text, handler);
    // Has to be an ASSERT: the checks below look into the contents, which a failed read does not
    // have.
    ASSERT_TRUE(read.contents.has_value());
    EXPECT_EQ(read.contents->table, c.table);
    EXPECT_EQ(read.contents->description, c.description);
    EXPECT_EQ(read.contents->hasDescription, c.hasDescription);
    // Good input must not reach the handler at all, not even where something is dropped, such as a
    // third value or the end of a long description.
    EXPECT_EQ(handler.calls, std::vector<Call>{});
  }
}

TEST(TableFile, ReportsBadLinesWithTheirExcerpts) {
  using P = TableFileProblem;
  struct Case {
    const char* name;
    std::string text;
    std::vector<Call> calls;  // with the handler answering go on
    TranslationTable table;
  };
  // Thirty characters with the digits counting the places, so the expected excerpt of 20 visibly
  // ends in the 0 of place 20.
  const std::string thirty = "Q2345678901234567890123456789X";
  // An excerpt starts at the first character that is no blank or tab, stops before a ';' and has
  // at most 20 characters. A blank in front of the ';' stays, as in "Q 1 2 ". In the case beyond
  // 255 characters, "T 1" and 252 blanks make exactly 255, so the 2 is character 256 and the line
  // counts as having one value; its excerpt is "T 1" and 17 blanks.
  const Case kCases[] = {
      {"T with one value", "T 65\r\n", {{P::IllegalTranslationDirective, "T 65"}}, IdentityTable()},
      {"T with no value", "t\r\n", {{P::IllegalTranslationDirective, "t"}}, IdentityTable()},
      {"value of four characters",
       "T 0065 1\r\n",
       {{P::IllegalTranslationDirective, "T 0065 1"}},
       IdentityTable()},
      {"value ParseValue refuses",
       "T x4g 1\r\n",
       {{P::IllegalTranslationDirective, "T x4g 1"}},
       IdentityTable()},
      {"second value refused",
       "T 1 -1\r\n",
       {{P::IllegalTranslationDirective, "T 1 -1"}},
       IdentityTable()},
      {"T glued to its value",
       "TX41 X42\r\n",
       {{P::IllegalDirective, "TX41 X42"}},
       IdentityTable()},
      {"other letter", "  Q 1 2 ; c\r\n", {{P::IllegalDirective, "Q 1 2 "}}, IdentityTable()},
      {"excerpt of a long line is 20 characters",
       thirty + "\r\n",
       {{P::IllegalDirective, thirty.substr(0, 20)}},
       IdentityTable()},
      {"excerpt keeps the file's case",
       "\tbad line\r\n",
       {{P::IllegalDirective, "bad line"}},
       IdentityTable()},
      {"second non-empty description",
       "D one\r\nD two\r\n",
       {{P::MultipleDescriptions, ""}},
       IdentityTable()},
      {"value beyond 255 characters is cut off",
       "T 1" + std::string(252, ' ') + "2\r\n",
       {{P::IllegalTranslationDirective, "T 1" + std::string(17, ' ')}},
       IdentityTable()},
      {"bad lines among good ones",
       "T 1 2\r\nX\r\nT 3 4\r\nT 5\r\nT 6 7\r\n",
       {{P::IllegalDirective, "X"}, {P::IllegalTranslationDirective, "T 5"}},
       With({{1, 2}, {3, 4}, {6, 7}})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingHandler handler;
    const TableFileRead read = Parse(c.text, handler);
    EXPECT_EQ(handler.calls, c.calls);
    ASSERT_TRUE(read.contents.has_value()) << "go on lets the read reach the end";
    // A refused line must leave the table alone and not disturb its neighbours: in the last case
    // "T 5" leaves 5 mapped to itself, and "T 6 7" behind it still counts.
    EXPECT_EQ(read.contents->table, c.table);
  }
}

TEST(TableFile, StopEndsTheReadAndGivesNoContents) {
  using P = TableFileProblem;
  struct Case {
    const char* name;
    std::string text;
    std::vector<ProblemAnswer> answers;
    std::size_t calls;
    P problem;
    std::string excerpt;
  };
  // Each text has something behind the stop or a script that reaches it late. In the last case X1
  // is answered with GoOn and X2 with Stop, so there are two calls, the result names X2, and X3 is
  // not reported.
  const Case kCases[] = {
      {"illegal translation",
       "T 1 2\r\nT 1\r\nT 3 4\r\n",
       {ProblemAnswer::Stop},
       1,
       P::IllegalTranslationDirective,
       "T 1"},
      {"illegal directive",
       "Hello world\r\n",
       {ProblemAnswer::Stop},
       1,
       P::IllegalDirective,
       "Hello world"},
      {"multiple descriptions",
       "D a\r\nD b\r\n",
       {ProblemAnswer::Stop},
       1,
       P::MultipleDescriptions,
       ""},
      {"go on, then stop",
       "X1\r\nX2\r\nX3\r\n",
       {ProblemAnswer::GoOn, ProblemAnswer::Stop},
       2,
       P::IllegalDirective,
       "X2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingHandler handler;
    // Must be set before Parse, which copies the script for its piecewise read.
    handler.answers = c.answers;
    const TableFileRead read = Parse(c.text, handler);
    EXPECT_FALSE(read.contents.has_value());
    // The result carries the problem that was answered with Stop, not an earlier one that was
    // passed over.
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.excerpt, c.excerpt);
    EXPECT_EQ(handler.calls.size(), c.calls);
  }
}

TEST(TableFile, BadVersionEndsTheReadWhateverTheHandlerSays) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t calls;
  };
  // The calls column counts only what came before the version line, which is not put to the
  // handler. In the last case X and the second description make two calls, both answered with
  // GoOn, and then "V 10" ends the read. A comment cut in front of VORN10 leaves the V with
  // nothing behind it, which is a bad version too.
  const Case kCases[] = {
      {"other version", "V VORN12\r\nT 1 2\r\n", 0},
      {"nothing behind the V", "V\r\n", 0},
      {"V behind a comment cut", "V ;VORN10\r\n", 0},
      {"after bad lines", "X\r\nD a\r\nD b\r\nV 10\r\n", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingHandler handler;
    const TableFileRead read = Parse(c.text, handler);
    EXPECT_FALSE(read.contents.has_value());
    EXPECT_EQ(read.problem, TableFileProblem::BadVersion);
    EXPECT_EQ(read.excerpt, "");
    EXPECT_EQ(handler.calls.size(), c.calls);
  }
}

TEST(TableFile, WithoutAHandlerABadLineStopsTheRead) {
  // Calls ParseTableFile directly, since Parse passes a handler in both of its reads. An empty
  // handler has the effect of one that answers Stop.
  const TableFileRead read = ParseTableFile("T 1 2\r\nbad\r\n", 40, nullptr);
  EXPECT_FALSE(read.contents.has_value());
  EXPECT_EQ(read.problem, TableFileProblem::IllegalDirective);
}

TEST(TableFile, NothingIsFedAfterTheReadEnded) {
  struct Case {
    const char* name;
    std::string first;
    bool goesOn;
  };
  // goesOn is what both feeds must return: once the read has ended, a later feed has to say so
  // again. The null handler turns the bad line X into a stop.
  const Case kCases[] = {
      {"Ctrl-Z", "T 1 2\x1A", false},
      {"bad version", "V 9\r\n", false},
      {"stop", "X\r\n", false},
      {"good lines", "T 1 2\r\n", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TableFileParse parse = StartTableFile(40);
    EXPECT_EQ(FeedTableFile(parse, c.first, nullptr), c.goesOn);
    EXPECT_EQ(FeedTableFile(parse, "T 3 4\r\n", nullptr), c.goesOn);
    const TableFileRead read = FinishTableFile(parse, nullptr);
    if (read.contents) {
      // Shows whether the second piece was taken in: "T 3 4" sets entry 3 to 4, and otherwise it
      // keeps its identity value 3. After Ctrl-Z there are contents, so a piece wrongly accepted
      // would show here; the bad version and the stop give none and rest on the return values.
      EXPECT_EQ(read.contents->table[3], c.goesOn ? 4 : 3);
    }
  }
}

// The 265 lines the writer gives for table and a description of L characters.
std::vector<std::string> ExpectedLines(const TranslationTable& table, const std::string& padded,
                                       int L) {
  // Eight lines here, 256 rows and the closing line make 265. The description is put in as it
  // stands, so the caller must have padded it to L characters already.
  std::vector<std::string> lines = {
      "; Translation table for use with Vornedit",
      "; Everything after a ';' is a comment.",
      "; Values are decimal by default, and hexadecimal if preceded by 'x'.",
      "V VORN10                    ; version",
      "D " + padded + "   ; description (max length: " + std::to_string(L) + ")",
      "; Translation table follows.",
      "; Start each row with a 'T'; first value is mapped to second value.",
      "; Missing values will be mapped to themselves.",
  };
  for (int i = 0; i < 256; ++i) {
    // A row such as "T  x41 x61" has 10 characters, 11 with the terminating zero, whatever the
    // byte values, so 16 is enough.
    char row[16];
    std::snprintf(row, sizeof row, "T  x%02X x%02X", i, table[static_cast<std::size_t>(i)]);
    lines.emplace_back(row);
  }
  lines.emplace_back("; End of translation table");
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF as well; the written file ends in one.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(TableFile, FormatsThe265LinesByteForByte) {
  // The entries changed include the first and the last row and the values 0 and 255, so that
  // leading zeros, capital hexadecimal letters and both ends of the loop are covered.
  TranslationTable table = IdentityTable();
  table[65] = 97;
  table[0] = 255;
  table[255] = 0;
  // "Lower case" has 10 characters, so 30 blanks fill it up to the 40 that ExpectedLines needs.
  const std::string description = "Lower case" + std::string(30, ' ');
  const std::string written = FormatTableFile(table, description, 40);

  EXPECT_EQ(written, Joined(ExpectedLines(table, description, 40)));
  // A few lines spelt out in full.
  EXPECT_NE(written.find("\r\nD Lower case" + std::string(30, ' ') +
                         "   ; description (max length: 40)\r\n"),
            std::string::npos);
  // Literal rows do not depend on ExpectedLines, so a mistake made alike in the helper and the
  // writer would still be caught.
  EXPECT_NE(written.find("\r\nT  x41 x61\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nT  x00 xFF\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nT  x0A x0A\r\n"), std::string::npos);
  // The closing comment has 26 characters and its CR LF two more, 28 in all; nothing may follow
  // it.
  EXPECT_EQ(written.substr(written.size() - 28), "; End of translation table\r\n");
}

TEST(TableFile, DescriptionLineHoldsExactlyLCharacters) {
  struct Case {
    const char* name;
    std::string description;
    int L;
    std::string line;
  };
  // Three blanks stand between the description field and the ';', so L 0 gives four blanks behind
  // the D, and "ab" with L 5 gives three for padding and three more. The control code case passes
  // its lengths, 5 and 39, because a string built from a plain literal would end at the \x00.
  const Case kCases[] = {
      {"L 0", "", 0, "D    ; description (max length: 0)"},
      {"L 255", std::string(255, 'z'), 255,
       "D " + std::string(255, 'z') + "   ; description (max length: 255)"},
      {"too short is padded", "ab", 5, "D ab      ; description (max length: 5)"},
      {"too long is cut", "abcdefgh", 3, "D abc   ; description (max length: 3)"},
      // These would end the line or the whole file when it is read back.
      {"line ends and Ctrl-Z as blanks", "a\r\nb\x1A", 5,
       "D a  b    ; description (max length: 5)"},
      {"other control codes kept", std::string("\t\x01\x00\x1B\x7F", 5), 5,
       std::string("D \t\x01\x00\x1B\x7F   ; description (max length: 5)", 39)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string written =
        FormatTableFile(IdentityTable(), c.description, static_cast<std::uint8_t>(c.L));
    // The line ends on both sides are part of the search, so a field that is too long or too short
    // cannot match as a piece of a longer line.
    EXPECT_NE(written.find("\r\n" + c.line + "\r\n"), std::string::npos);
  }
}

// The format has no escape for ';', which starts a comment: a description
// that holds one is formatted as it is and read back cut there, and the
// writer's callers can ask beforehand whether it will be.
// What the reader makes of a description is told before it is read: cut at
// a ';', or at the line's 255 characters, 253 of them the description's.
TEST(TableFile, WhatReadingBackMakesOfADescriptionIsTold) {
  struct Case {
    const char* name;
    std::string description;
    std::size_t length;  // L; the description is filled up to it
    DescriptionReadBack readBack;
  };
  // "D " takes two of the line's 255 characters, which leaves 253.
  const std::string longest(253, 'a');
  // What counts is which cut comes first. A ';' at place 254 lies beyond the line's limit, so the
  // line length is reported, while the one in "a;" is reached long before it. Blanks, tabs and
  // line ends behind the 253 are no loss, since trimming would remove them anyway; with a "c"
  // behind the blank, text is lost and the answer changes.
  const Case kCases[] = {
      {"a semicolon inside", "Semi; colon test", 16, DescriptionReadBack::CutAtSemicolon},
      {"a semicolon first", ";comment", 8, DescriptionReadBack::CutAtSemicolon},
      {"a semicolon last", "Last;", 5, DescriptionReadBack::CutAtSemicolon},
      {"none", "Plain colon: test", 17, DescriptionReadBack::Whole},
      {"empty", "", 0, DescriptionReadBack::Whole},
      {"the longest that comes back", longest, 253, DescriptionReadBack::Whole},
      {"the longest, blanks behind", longest, 255, DescriptionReadBack::Whole},
      {"the longest, a tab behind", longest + "\t", 255, DescriptionReadBack::Whole},
      {"one more", longest + "b", 254, DescriptionReadBack::CutToLineLength},
      {"two more", longest + "bc", 255, DescriptionReadBack::CutToLineLength},
      {"two more, the first a blank", longest + " c", 255, DescriptionReadBack::CutToLineLength},
      {"a semicolon behind the 253", longest + ";", 254, DescriptionReadBack::CutToLineLength},
      {"a semicolon among the 253", "a;" + longest, 255, DescriptionReadBack::CutAtSemicolon},
      {"a line end behind the 253, written as a blank", longest + "\r\n", 255,
       DescriptionReadBack::Whole},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto L = static_cast<std::uint8_t>(c.length);
    RecordingHandler handler;
    const TableFileRead read =
        Parse(FormatTableFile(IdentityTable(), c.description, L), handler, L);
    ASSERT_TRUE(read.contents.has_value());
    // Whole: all of it but the blanks, tabs and line ends at its end.
    const std::string whole =
        c.description.substr(0, c.description.find_last_not_of(" \t\r\n") + 1);
    // For the empty description find_last_not_of gives npos, and npos + 1 wraps to 0, so whole is
    // the empty string as it should be.
    const std::string& back = read.contents->description;
    // Checks the table's expectation against the real reader first: the text must differ from
    // whole exactly when a cut is expected. "Last;" comes back as "Last", which counts as cut.
    EXPECT_EQ(back != whole, c.readBack != DescriptionReadBack::Whole) << "as the reader has it";
    if (c.readBack == DescriptionReadBack::CutToLineLength) {
      EXPECT_EQ(back, c.description.substr(0, kLongestDescriptionReadBack));
    }
    // The forecast, made from the description and L alone, must agree with what the read above has
    // just shown.
    EXPECT_EQ(DescriptionWhenReadBack(c.description, L), c.readBack);
  }
}

TEST(TableFile, WhatIsFormattedParsesBack) {
  // The fixed seed gives the same tables on each run, so a failure can be repeated.
  std::mt19937 random(20261222);
  struct Case {
    const char* name;
    std::string description;
    int L;
    std::string readBack;
  };
  // The carriage return case hides a full T line in the description: were the CR written as it is,
  // "T 1 2" would become a directive of its own and could change the table. With the line feed, Q
  // would be reported as a bad line, and with Ctrl-Z the read would end before the first row.
  const Case kCases[] = {
      {"padded description", "German" + std::string(34, ' '), 40, "German"},
      {"blanks at both ends", "  in the middle  ", 17, "in the middle"},
      {"a semicolon cuts", "before;after", 12, "before"},
      {"empty", "", 0, ""},
      {"longest line kept whole", std::string(253, '#'), 253, std::string(253, '#')},
      {"line limit cuts a longer one", std::string(255, '#'), 255, std::string(253, '#')},
      {"code page letters", "\x81\x84\x94\xE1", 4, "\x81\x84\x94\xE1"},
      {"a carriage return does not split the line", "CR\rT 1 2", 9, "CR T 1 2"},
      {"a line feed does not split the line", "LF\nQ", 4, "LF Q"},
      {"Ctrl-Z does not end the file", "Ctrl-Z\x1A", 7, "Ctrl-Z"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TranslationTable table{};
    // The cast keeps the low eight bits of each number. Values may repeat, as a table need not be
    // reversible, and with hardly an entry mapped to itself a lost row shows up in the comparison.
    for (auto& entry : table) entry = static_cast<std::uint8_t>(random());
    const auto L = static_cast<std::uint8_t>(c.L);
    RecordingHandler handler;
    const TableFileRead read = Parse(FormatTableFile(table, c.description, L), handler, L);
    ASSERT_TRUE(read.contents.has_value());
    EXPECT_EQ(read.contents->table, table);
    EXPECT_EQ(read.contents->description, c.readBack);
    // Holds for the empty description too: the writer puts out its D line even with L 0, and the
    // reader counts a bare D as a description.
    EXPECT_TRUE(read.contents->hasDescription);
    EXPECT_EQ(handler.calls, std::vector<Call>{});
  }
}

// The file wrappers.
class TableFileFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay below dir: members are initialised in the order of their declaration, and this one
  // uses dir. The fixture is built anew for each test, so tests do not share a file.
  std::string file = dir / "TABLE.TBL";
};

TEST_F(TableFileFileTest, WritesTheFormattedTextAndReadsItBack) {
  TranslationTable table = IdentityTable();
  table[65] = 97;
  const std::string description = "Lower case" + std::string(30, ' ');
  ASSERT_EQ(WriteTableFile(file, table, description, 40), TableWriteResult::Written);
  // Compares the bytes on disk, so a changed line end or a missing tail would fail even if the
  // reader accepted it.
  EXPECT_EQ(ReadFile(file), FormatTableFile(table, description, 40));

  RecordingHandler handler;
  const TableFileRead read = ReadTableFile(file, 40, handler.Handler());
  ASSERT_TRUE(read.contents.has_value());
  EXPECT_EQ(read.contents->table, table);
  EXPECT_EQ(read.contents->description, "Lower case");
  EXPECT_EQ(handler.calls, std::vector<Call>{});
}

// A file that is not there cannot be opened; one that is there but gives no
// text (a folder, a failing read) is a read error.
TEST_F(TableFileFileTest, MissingFilesAreNotFoundAndUnreadableOnesReadErrors) {
  // The mixed case matters: one case below asks for this folder as "FOLDER".
  ASSERT_EQ(mkdir((dir / "Folder").c_str(), 0777), 0);
  struct Case {
    const char* name;
    std::string file;
    TableFileProblem problem;
  };
  const Case kCases[] = {
      {"missing", dir / "NOSUCH.TBL", TableFileProblem::NotFound},
      {"missing folder", dir / "nosuch/UPPER.TBL", TableFileProblem::NotFound},
      {"empty name", "", TableFileProblem::NotFound},
      {"a folder", dir / "Folder", TableFileProblem::ReadError},
      {"a folder found without regard to case", dir / "FOLDER", TableFileProblem::ReadError},
      {"the temporary folder itself", dir.path(), TableFileProblem::ReadError},
      {"a failing read", testing::FileThatFailsToRead(), TableFileProblem::ReadError},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // FileThatFailsToRead gives an empty name where the system has no such file. The expected
    // problem tells that case from the "empty name" one, which expects NotFound and must still
    // run.
    if (c.file.empty() && c.problem == TableFileProblem::ReadError) {
      std::cout << "no file here whose read fails (/proc/self/mem): case left out\n";
      continue;
    }
    RecordingHandler handler;
    const TableFileRead read = ReadTableFile(c.file, 40, handler.Handler());
    EXPECT_FALSE(read.contents.has_value());
    EXPECT_EQ(read.problem, c.problem);
    // Problems with the file itself come back in the result alone; the handler is asked about
    // lines.
    EXPECT_EQ(handler.calls, std::vector<Call>{});
  }
}

TEST_F(TableFileFileTest, FindsTheFileWhateverTheCaseOfItsName) {
  WriteFile(dir / "UPPER.TBL", "T 1 2\r\n");
  RecordingHandler handler;
  const TableFileRead read = ReadTableFile(dir / "upper.tbl", 40, handler.Handler());
  ASSERT_TRUE(read.contents.has_value());
  EXPECT_EQ(read.contents->table, With({{1, 2}}));
}

TEST_F(TableFileFileTest, ALargeFileIsReadInBlocksAsAWhole) {
  // Comment lines fill the first 64 KiB block up to a CR as its last byte;
  // the LF that belongs to it starts the next block. A line cut to 255
  // characters runs across the second block's end, a T line across the third's.
  constexpr std::size_t kBlock = 65536;
  std::string text;
  while (text.size() < kBlock - 100) text += "; filler\r\n";
  // The filler lines have 10 characters, so the loop stops at 65440. Then 95 semicolons reach
  // 65535, which puts the CR at the block's last index and the LF at 65536, the first of the next
  // block.
  text += std::string(kBlock - 1 - text.size(), ';') + "\r\nT 1 2\r\n";
  // The line starts at 65544 and runs to 135552, across the second block's end at 131072. The 9
  // stands far behind character 255 and must not count.
  text += "T 7 8" + std::string(70000, ' ') + "9\r\n";
  // Fills up to index 196603, so that after CR LF the T line starts at 196605: "T 3" closes the
  // third block and " 4" opens the fourth. The last line has no line end and must be read all the
  // same.
  text += std::string(3 * kBlock - 5 - text.size(), ';') + "\r\nT 3 4\r\nT 5 6";
  // These two checks guard the arithmetic above: if a filler text changes, the test fails here
  // instead of quietly missing the block ends.
  ASSERT_EQ(text.substr(kBlock - 1, 2), "\r\n");
  ASSERT_EQ(text.substr(3 * kBlock - 3, 5), "T 3 4");
  WriteFile(file, text);

  RecordingHandler inFile;
  const TableFileRead read = ReadTableFile(file, 40, inFile.Handler());
  RecordingHandler inMemory;
  // Reading in blocks must give what parsing the same text in one piece gives.
  ExpectSameRead(read, ParseTableFile(text, 40, inMemory.Handler()));
  ASSERT_TRUE(read.contents.has_value());
  EXPECT_EQ(read.contents->table, With({{1, 2}, {7, 8}, {3, 4}, {5, 6}}));
  EXPECT_EQ(inFile.calls, inMemory.calls);
}

TEST_F(TableFileFileTest, WriteFailuresAreReportedAndLeaveTheOldFile) {
  EXPECT_EQ(WriteTableFile(dir / "missing/T.TBL", IdentityTable(), "", 0),
            TableWriteResult::CannotOpenForOutput);
  EXPECT_EQ(WriteTableFile(dir.path(), IdentityTable(), "", 0),
            TableWriteResult::CannotOpenForOutput);
  // On Linux /dev/full can be opened but refuses writes for lack of space, which separates a write
  // error from a failed open. Systems without it skip this check.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(WriteTableFile("/dev/full", IdentityTable(), "", 0), TableWriteResult::WriteError);
  }

  WriteFile(file, "old contents\r\n");
  const std::string name = file;
  // The 256 rows alone take 12 bytes each, 3072 together, so a limit of 1000 is reached in the
  // middle of the text. The result passes through the helper as an int, hence the casts.
  const int result = testing::RunWithFileSizeLimit(
      1000, [&name] { return static_cast<int>(WriteTableFile(name, IdentityTable(), "", 0)); });
  EXPECT_EQ(result, static_cast<int>(TableWriteResult::WriteError));
  // The old file must survive whole: a write that fails halfway may neither shorten it nor mix new
  // text into it.
  EXPECT_EQ(ReadFile(file), "old contents\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"TABLE.TBL"}) << "no temporary file is left";
}

}  // namespace
}  // namespace vorn
