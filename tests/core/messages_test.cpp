// The texts each program gives to the core's results.
#include "core/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Each test walks a table of rows that pair one of these two programs with a result and the exact
// text expected. File names such as GERMAN.COM are only arguments that go into the text, so no
// file needs to exist.
constexpr Program C = Program::Configurator;
constexpr Program T = Program::TransferTool;

TEST(Messages, ImageReadResults) {
  struct Case {
    Program program;
    ImageReadResult result;
    const char* text;
  };
  // The two programs differ only for UnknownVersion, where the row for T also expects " in
  // GERMAN.COM" after the signature.
  constexpr Case kCases[] = {
      {C, ImageReadResult::ImageNotFound, "File GERMAN.COM not found"},
      {T, ImageReadResult::ImageNotFound, "File GERMAN.COM not found"},
      {C, ImageReadResult::ImageReadError, "Error reading file GERMAN.COM"},
      {T, ImageReadResult::ImageReadError, "Error reading file GERMAN.COM"},
      {C, ImageReadResult::UnknownVersion, "Unknown programme version vorn10"},
      {T, ImageReadResult::UnknownVersion, "Unknown programme version vorn10 in GERMAN.COM"},
      {C, ImageReadResult::InvalidFormat, "File GERMAN.COM has invalid format"},
      {T, ImageReadResult::InvalidFormat, "File GERMAN.COM has invalid format"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Every row passes the signature, but only the UnknownVersion rows expect to see it in the
    // text.
    EXPECT_EQ(ImageReadMessage(c.program, c.result, "GERMAN.COM", "vorn10"), c.text);
  }
}

TEST(Messages, SignatureBytesAreShownAsFound) {
  // The length must be given because the literal holds a zero byte: built from the pointer alone,
  // the string would end after "V". The six bytes are V, 0, R, 0x81, N and a space; the hex escape
  // ends at 81 because N is no hex digit.
  const std::string found("V\0R\x81N ", 6);
  EXPECT_EQ(ImageReadMessage(C, ImageReadResult::UnknownVersion, "x.com", found),
            "Unknown programme version " + found);
}

TEST(Messages, WriteResults) {
  struct Case {
    Program program;
    bool table;  // table file rather than image
    // Serves as the index into kImage or kTable, whichever the table flag selects, so it must stay
    // within 0 to 2.
    int result;  // Written/ImageWritten = 0, CannotOpen = 1, WriteError = 2
    const char* text;
  };
  // Image and table files share their wording. The programs differ only in the full stop that C
  // puts after the cannot-open text, and success gives an empty text.
  constexpr Case kCases[] = {
      {C, false, 1, "Cannot open OUT.COM for output."},
      {T, false, 1, "Cannot open OUT.COM for output"},
      {C, false, 2, "Error writing file OUT.COM"},
      {T, false, 2, "Error writing file OUT.COM"},
      {C, true, 1, "Cannot open OUT.COM for output."},
      {T, true, 1, "Cannot open OUT.COM for output"},
      {C, true, 2, "Error writing file OUT.COM"},
      {T, true, 2, "Error writing file OUT.COM"},
      {C, false, 0, ""},
      {T, true, 0, ""},
  };
  // The order here and in kTable must match the numbers in Case::result. The row {C, true, 2}, for
  // example, picks kTable[2], which is WriteError; a reordered array would pair results with the
  // wrong texts.
  constexpr ImageWriteResult kImage[] = {ImageWriteResult::ImageWritten,
                                         ImageWriteResult::ImageCannotOpen,
                                         ImageWriteResult::ImageWriteError};
  constexpr TableWriteResult kTable[] = {TableWriteResult::Written,
                                         TableWriteResult::CannotOpenForOutput,
                                         TableWriteResult::WriteError};
  for (const Case& c : kCases) {
    // The suffix is needed to tell rows apart: image and table rows repeat the same texts, and the
    // text of the success rows is empty.
    SCOPED_TRACE(std::string(c.text) + (c.table ? " (table)" : " (image)"));
    const std::string text = c.table ? TableWriteMessage(c.program, kTable[c.result], "OUT.COM")
                                     : ImageWriteMessage(c.program, kImage[c.result], "OUT.COM");
    EXPECT_EQ(text, c.text);
  }
}

TEST(Messages, TableProblems) {
  using P = TableFileProblem;
  struct Case {
    Program program;
    P problem;
    const char* text;
  };
  // For both illegal-directive problems T adds the file name, while C shows just the directive.
  // MultipleDescriptions is a warning from C and an empty text from T.
  constexpr Case kCases[] = {
      {C, P::NotFound, "File upper.tbl not found"},
      {T, P::NotFound, "File upper.tbl not found"},
      {C, P::BadVersion, "Version must be VORN10 or VORN11"},
      {T, P::BadVersion, "Translation table version must be VORN10 or VORN11"},
      {C, P::IllegalTranslationDirective, "Illegal translation directive T 1 x4g"},
      {T, P::IllegalTranslationDirective,
       "Illegal translation directive T 1 x4g in file upper.tbl"},
      {C, P::IllegalDirective, "Illegal directive T 1 x4g"},
      {T, P::IllegalDirective, "Illegal directive T 1 x4g in file upper.tbl"},
      {C, P::MultipleDescriptions, "Warning: multiple descriptions not supported"},
      {T, P::MultipleDescriptions, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // File name and directive are passed for every problem, so the BadVersion rows also check that
    // neither slips into a text that has no place for them.
    EXPECT_EQ(TableProblemMessage(c.program, c.problem, "upper.tbl", "T 1 x4g"), c.text);
  }
}

}  // namespace
}  // namespace vorn
