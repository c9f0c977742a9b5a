// SPDX-License-Identifier: MIT
// The configurator's words: the text it gives to each result of the core, and
// a text for every key of its table.
#include "configurator/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using configurator::Message;
using configurator::MessageKey;
using configurator::Text;

// Each row hands Text a key and two values, and the row's kind decides which value appears: the
// name for missing or unwritable files, the detail for UnknownVersion and the two directive
// messages, neither for BadVersion.
TEST(Messages, CoreResults) {
  using P = TableFileProblem;
  // The keys come from several result enums, so MessageKey has to convert from each of them for a
  // row to compile.
  struct Case {
    MessageKey key;
    const char* name;
    const char* detail;
    const char* text;
  };
  const Case kCases[] = {
      {ImageReadResult::ImageNotFound, "GERMAN.COM", "", "File GERMAN.COM not found"},
      {ImageReadResult::ImageReadError, "GERMAN.COM", "", "Error reading file GERMAN.COM"},
      {ImageReadResult::UnknownVersion, "GERMAN.COM", "vorn10", "Unknown programme version vorn10"},
      {ImageReadResult::InvalidFormat, "GERMAN.COM", "", "File GERMAN.COM has invalid format"},
      {ImageWriteResult::ImageCannotOpen, "OUT.COM", "", "Cannot open OUT.COM for output."},
      {ImageWriteResult::ImageWriteError, "OUT.COM", "", "Error writing file OUT.COM"},
      {TableWriteResult::CannotOpenForOutput, "OUT.COM", "", "Cannot open OUT.COM for output."},
      {TableWriteResult::WriteError, "OUT.COM", "", "Error writing file OUT.COM"},
      {P::NotFound, "upper.tbl", "", "File upper.tbl not found"},
      {P::ReadError, "upper.tbl", "", "Error reading file upper.tbl"},
      {P::BadVersion, "upper.tbl", "", "Version must be VORN10 or VORN11"},
      {P::IllegalTranslationDirective, "upper.tbl", "T 1 x4g",
       "Illegal translation directive T 1 x4g"},
      {P::IllegalDirective, "upper.tbl", "T 1 x4g", "Illegal directive T 1 x4g"},
      {P::MultipleDescriptions, "upper.tbl", "", "Warning: multiple descriptions not supported"},
      // A success says nothing.
      {ImageReadResult::ImageLoaded, "GERMAN.COM", "", ""},
      {ImageWriteResult::ImageWritten, "OUT.COM", "", ""},
      {TableWriteResult::Written, "OUT.COM", "", ""},
  };
  for (const Case& c : kCases) {
    // The rows share one check, so the expected text tells which row failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.key, c.name, c.detail), c.text);
  }
}

TEST(Messages, SignatureBytesAreShownAsFound) {
  // The length 6 is needed: without it the string would end at the NUL and hold just "V".
  const std::string found("V\0R\x81N ", 6);
  // The prefix has 26 characters, so the result must have 32; a text built through a C string
  // would stop at the NUL after 27.
  EXPECT_EQ(Text(ImageReadResult::UnknownVersion, "x.com", found),
            "Unknown programme version " + found);
}

// A name is put in as it is, even one that looks like a place for a value.
TEST(Messages, NamesAreFilledInOnce) {
  // If the filled-in name were scanned again, its %2 would turn into "x" and its %1 into the name
  // once more.
  EXPECT_EQ(Text(Message::OverwriteQuestion, "a%2%1.com", "x"),
            "File a%2%1.com already exists. Continue? (y/n)");
  EXPECT_EQ(Text(Message::NoFilesMatching, "*%1"), "No files matching \"*%1\"");
}

TEST(Messages, EveryMessageHasItsText) {
  // The casts rely on Message counting up from 0 without gaps and on End staying last; a message
  // added before End is then checked with no change here.
  for (int m = 0; m < static_cast<int>(Message::End); ++m) {
    SCOPED_TRACE(m);
    EXPECT_FALSE(Text(static_cast<Message>(m)).empty());
  }
}

}  // namespace
}  // namespace vorn
