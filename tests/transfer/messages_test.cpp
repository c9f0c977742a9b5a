// SPDX-License-Identifier: MIT
// The transfer tool's words: the line it gives to each result of the core,
// and a text for every key of its table.
#include "transfer/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using transfer::Message;
using transfer::MessageKey;
using transfer::Text;

TEST(Messages, CoreResults) {
  using P = TableFileProblem;
  struct Case {
    MessageKey key;
    const char* name;
    const char* detail;
    const char* text;
  };
  const Case kCases[] = {
      {ImageReadResult::ImageNotFound, "GERMAN.COM", "", "File GERMAN.COM not found"},
      {ImageReadResult::ImageReadError, "GERMAN.COM", "", "Error reading file GERMAN.COM"},
      {ImageReadResult::UnknownVersion, "GERMAN.COM", "vorn10",
       "Unknown programme version vorn10 in GERMAN.COM"},
      {ImageReadResult::InvalidFormat, "GERMAN.COM", "", "File GERMAN.COM has invalid format"},
      {ImageWriteResult::ImageCannotOpen, "OUT.COM", "", "Cannot open OUT.COM for output"},
      {ImageWriteResult::ImageWriteError, "OUT.COM", "", "Error writing file OUT.COM"},
      {TableWriteResult::CannotOpenForOutput, "OUT.COM", "", "Cannot open OUT.COM for output"},
      {TableWriteResult::WriteError, "OUT.COM", "", "Error writing file OUT.COM"},
      {P::NotFound, "upper.tbl", "", "File upper.tbl not found"},
      {P::ReadError, "upper.tbl", "", "Error reading file upper.tbl"},
      {P::BadVersion, "upper.tbl", "", "Translation table version must be VORN10 or VORN11"},
      {P::IllegalTranslationDirective, "upper.tbl", "T 1 x4g",
       "Illegal translation directive T 1 x4g in file upper.tbl"},
      {P::IllegalDirective, "upper.tbl", "T 1 x4g", "Illegal directive T 1 x4g in file upper.tbl"},
      // A second description replaces the first without a word; a success says nothing.
      {P::MultipleDescriptions, "upper.tbl", "", ""},
      {ImageReadResult::ImageLoaded, "GERMAN.COM", "", ""},
      {ImageWriteResult::ImageWritten, "OUT.COM", "", ""},
      {TableWriteResult::Written, "OUT.COM", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.key, c.name, c.detail), c.text);
  }
}

// The signature and the name are put in as they are, in that order.
TEST(Messages, SignatureAndNameAreFilledInOnce) {
  const std::string found("V\0R%1N ", 6);
  EXPECT_EQ(Text(ImageReadResult::UnknownVersion, "%2.com", found),
            "Unknown programme version " + found + " in %2.com");
}

TEST(Messages, EveryMessageHasItsText) {
  for (int m = 0; m < static_cast<int>(Message::End); ++m) {
    SCOPED_TRACE(m);
    const std::string text = Text(static_cast<Message>(m));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
  }
}

}  // namespace
}  // namespace vorn
