// SPDX-License-Identifier: MIT
// The transfer tool's words, byte for byte as it prints them. Each key has
// one entry; a key without one would say nothing, and the tests look up every
// key.
#include "transfer/messages.h"

#include "core/message_table.h"
#include "core/version.h"

namespace vorn::transfer {

namespace {

using Entry = MessageEntry<MessageKey>;

constexpr Entry kMessages[] = {
    {ImageReadResult::ImageLoaded, ""},
    {ImageReadResult::ImageNotFound, "File %1 not found"},
    {ImageReadResult::ImageReadError, "Error reading file %1"},
    {ImageReadResult::UnknownVersion, "Unknown programme version %2 in %1"},
    {ImageReadResult::InvalidFormat, "File %1 has invalid format"},
    {ImageWriteResult::ImageWritten, ""},
    {ImageWriteResult::ImageCannotOpen, "Cannot open %1 for output"},
    {ImageWriteResult::ImageWriteError, "Error writing file %1"},
    {TableFileProblem::NotFound, "File %1 not found"},
    {TableFileProblem::ReadError, "Error reading file %1"},
    {TableFileProblem::BadVersion, "Translation table version must be VORN10 or VORN11"},
    {TableFileProblem::IllegalTranslationDirective, "Illegal translation directive %2 in file %1"},
    {TableFileProblem::IllegalDirective, "Illegal directive %2 in file %1"},
    {TableFileProblem::MultipleDescriptions, ""},
    {TableWriteResult::Written, ""},
    {TableWriteResult::CannotOpenForOutput, "Cannot open %1 for output"},
    {TableWriteResult::WriteError, "Error writing file %1"},

    // The example lines name the files in columns, so that the four "[/i]" line up.
    {Message::Usage,
     "\n"
     "Transfers Vorn translation tables between COM files and tables\n"
     "Choose one of four transfer types:\n"
     "To build a filter/driver using a translation table file:\n"
     "    vornship  vorn1.com vorn2.tbl vorn3.com  [/i]\n"
     "To build a driver from a filter or vice versa:\n"
     "    vornship  vorn1.com vorn2.com vorn3.com  [/i]\n"
     "To build a translation table file from a filter/driver:\n"
     "    vornship  vorn1.com vorn3.tbl            [/i]\n"
     "To build a filter from a filter or a driver from a driver:\n"
     "    vornship  vorn1.com vorn3.com            [/i]\n"
     "where vorn1 determines the flavour (filter/driver) of vorn3\n"
     "and   vorn2 determines the contents of the translation.\n"
     "The optional /i requests inversion of the table.\n"
     "For the first and third arguments, the .COM extension is optional;\n"
     "for the second argument, the extension determines the type of transfer.\n"
     "\n"},
    {Message::Banner, "Vornship " VORN_VERSION " - translation filter/driver transfer\n"
                      "Written by the Vorn tools developers.\n"
                      "\n"
                      "Free software under the MIT licence: use, copy, change and pass it on,\n"
                      "keeping the copyright and licence notice with every copy.\n"
                      "There is no warranty of any kind: check every filter or driver it\n"
                      "builds before you rely on it.\n"},
    {Message::Help,
     "Usage: vornship [-q] vorn1[.com] vorn2.tbl vorn3[.com] [/i]\n"
     "       vornship [-q] vorn1[.com] vorn2.com vorn3[.com] [/i]\n"
     "       vornship [-q] vorn1[.com] vorn3.tbl [/i]\n"
     "       vornship [-q] vorn1[.com] vorn3.com [/i]\n"
     "Move the translation table and description of a Vorn filter or resident\n"
     "driver between COM files and table files. vorn1 gives the flavour of\n"
     "vorn3; vorn2 gives the table and description, or vorn3 takes vorn1's.\n"
     "\n"
     "  /i, -i       invert the table (in any case and any position)\n"
     "  -q, --quiet  no banner; only a failure is printed, on standard error\n"
     "  --help       show this help and exit\n"
     "  --version    show the version and exit\n"
     "\n"
     "Exit status: 0 done, 1 usage, 2 to 5 a COM file read, 6 to 9 a table file\n"
     "read, 10 and 11 the COM file written, 12 the table file written.\n"
     "Full documentation: man vornship\n"},
    {Message::Version, "vornship " VORN_VERSION "\n"},
    {Message::DescriptionCut, "Warning: description cut at ';' when %1 is read back\n"},
    {Message::DescriptionCutToLineLength,
     "Warning: description cut to %2 characters when %1 is read back\n"},
};

}  // namespace

// Fail passes the file name first and the detail second, already in caret form when the text goes
// to a terminal, so nothing is escaped here. The numbers, not the order in the sentence, decide
// the place: for UnknownVersion with "a.com" and "XYZ" the result is "Unknown programme version
// XYZ in a.com".
std::string Text(MessageKey key, std::string_view first, std::string_view second) {
  // Usage, Banner, Help and Version are asked for with the key alone; their rows hold no
  // placeholder, so the empty defaults leave no gap in them. A row may also use fewer values than
  // it is given: BadVersion names no file, although Fail passes one.
  return MessageText(kMessages, key, first, second);
}

}  // namespace vorn::transfer
