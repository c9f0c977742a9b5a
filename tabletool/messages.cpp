// SPDX-License-Identifier: MIT
// vorntable's words, byte for byte as it prints them. The results of the
// table readers and of the safe replacement read as vornship prints them.
#include "tabletool/messages.h"

#include "core/message_table.h"
#include "core/version.h"

namespace vorn::tabletool {

namespace {

using Entry = MessageEntry<MessageKey>;

// Every Message enumerator has a row here, so a new one needs a row as well. The key is a variant
// of four enums, which keeps ImageReadResult::ImageNotFound and TableFileProblem::NotFound apart
// though their texts are the same. ImageLoaded, MultipleDescriptions and Replaced have empty
// texts. Help and Version end with their own newline because RunTableTool writes them as they
// stand; the other texts have none, so a caller can join or extend them, as Map does when it adds
// the list of codes after Unmatched.
constexpr Entry kMessages[] = {
    {ImageReadResult::ImageLoaded, ""},
    {ImageReadResult::ImageNotFound, "File %1 not found"},
    {ImageReadResult::ImageReadError, "Error reading file %1"},
    {ImageReadResult::UnknownVersion, "Unknown programme version %2 in %1"},
    {ImageReadResult::InvalidFormat, "File %1 has invalid format"},
    {TableFileProblem::NotFound, "File %1 not found"},
    {TableFileProblem::ReadError, "Error reading file %1"},
    {TableFileProblem::BadVersion, "Translation table version must be VORN10 or VORN11"},
    {TableFileProblem::IllegalTranslationDirective, "Illegal translation directive %2 in file %1"},
    {TableFileProblem::IllegalDirective, "Illegal directive %2 in file %1"},
    {TableFileProblem::MultipleDescriptions, ""},
    {ReplaceResult::Replaced, ""},
    {ReplaceResult::CannotOpen, "Cannot open %1 for output"},
    {ReplaceResult::WriteError, "Error writing file %1"},

    {Message::Help,
     "Usage: vorntable map FROM TO [-o FILE] [-d TEXT] [--missing=keep|translit|BYTE]\n"
     "       vorntable apply TABLE [FILE...] [-o FILE]\n"
     "       vorntable show TABLE [--all] [--grid] [--codepage N[:M]] [-o FILE]\n"
     "       vorntable diff TABLE1 TABLE2 [--codepage N] [-o FILE]\n"
     "       vorntable check TABLE [-o FILE]\n"
     "Make, apply, show, compare and check the translation table of a Vorn filter\n"
     "or resident driver (a COM file) or of a table file.\n"
     "\n"
     "  map      write the table file that takes text in code page FROM to TO\n"
     "           (437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 865, 866,\n"
     "           869, ascii, or a single-byte charset such as ISO-8859-15 or CP1252)\n"
     "  apply    translate the files (or standard input, also for -) through TABLE\n"
     "  show     the description and the entries that differ from the identity\n"
     "  diff     the entries where two tables differ, and their descriptions\n"
     "  check    whether TABLE is invertible, and why not\n"
     "\n"
     "  -o FILE            write FILE (safely replaced) instead of standard output\n"
     "  -d TEXT            map: the description (default \"CPFROM to CPTO\")\n"
     "  --missing=RULE     map: a code without a match keeps its value (keep), takes\n"
     "                     a transliteration's letter or digit (translit), or BYTE\n"
     "                     (63, x3F)\n"
     "  --all              show: all 256 entries\n"
     "  --grid             show: the 16 by 16 chart of the output glyphs\n"
     "  --codepage N[:M]   glyphs of the input in page N, of the output in M (437)\n"
     "  -q, --quiet        nothing on standard error but errors; diff prints nothing\n"
     "  --help             show this help and exit\n"
     "  --version          show the version and exit\n"
     "\n"
     "Exit status: 0 done (diff: equal, check: invertible); 1 diff: different,\n"
     "check: not invertible, apply: an input could not be read; 2 trouble.\n"
     "Full documentation: man vorntable\n"},
    {Message::Version, "vorntable " VORN_VERSION "\n"},

    {Message::NoSubcommand, "a subcommand is needed: map, apply, show, diff or check (see --help)"},
    {Message::UnknownSubcommand, "%1: unknown subcommand (map, apply, show, diff or check)"},
    {Message::UnknownOption, "%1: unknown option (see --help)"},
    {Message::NotAnOptionOf, "%1: not an option of %2"},
    {Message::NeedsValue, "%1: needs a value"},
    {Message::MapOperands, "map: takes FROM and TO"},
    {Message::ApplyOperands, "apply: takes TABLE and the files to translate"},
    {Message::ShowOperands, "show: takes one TABLE"},
    {Message::DiffOperands, "diff: takes TABLE1 and TABLE2"},
    {Message::CheckOperands, "check: takes one TABLE"},
    {Message::BadMissing, "%1: not keep, translit or a byte (0 to 255, x00 to xFF)"},
    {Message::BadCodePage,
     "%1: not N or N:M of the code pages 437, 737, 775, 850, 852, 855, 857, 860, 861, 862, "
     "863, 865, 866, 869"},
    {Message::UnknownCharset, "%1: unknown code page or charset"},
    {Message::MultibyteCharset,
     "%1: a character can take more than one byte there; only a single-byte charset maps"},
    {Message::DescriptionNotText, "-d: not valid text in the locale's encoding"},
    {Message::DescriptionLacks, "-d: code page 437 has no %2"},
    {Message::DescriptionSemicolon,
     "-d: a table file cannot hold a ';' in its description: it is read back up to the ';'"},
    {Message::DescriptionTooLong,
     "-d: a table file gives back at most %1 characters of a description: it is read back cut "
     "to %1"},
    {Message::Unmatched, "%1: %2 codes without a match:"},
    {Message::Unmatched1, "%1: %2 code without a match:"},
    {Message::SystemError, "%1: %2"},
    {Message::InputIsOutput, "%1: input file is output file"},
    {Message::StandardInput, "standard input"},
    {Message::StandardOutput, "standard output"},

    {Message::DescriptionLine, "Description: %1"},
    {Message::InternalNameLine, "Internal name: %1"},
    {Message::FilterFlavour, "Flavour: filter"},
    {Message::DriverFlavour, "Flavour: resident driver"},
    {Message::EntriesChanged, "%1 of 256 entries changed"},
    {Message::FirstDescription, "Description 1: %1"},
    {Message::SecondDescription, "Description 2: %1"},
    {Message::MultiImageRow, "Multi image: x%1: x%2"},
    {Message::NoImagesHead, "No images:"},
    {Message::NoImagesNone, "No images: none"},
    {Message::TableInvertible, "Table is invertible."},
    {Message::TableNotInvertible, "Table is not invertible."},
};

}  // namespace

// A caller can pass a Message or a ReplaceResult as it is, since either converts to MessageKey.
// The number in a placeholder, not its place in the text, picks the argument: with T.COM as first
// and VORN12 as second, "Unknown programme version %2 in %1" becomes "Unknown programme version
// VORN12 in T.COM". DescriptionLacks has only %2, so its caller leaves first empty. Counts have to
// be made into text before the call, as in std::to_string(changed).
std::string Text(MessageKey key, std::string_view first, std::string_view second) {
  // No key stands in two rows, so a search by key has one answer whatever the order of the rows.
  // The result owns its characters, and the two views have to live only until the call returns;
  // that is why callers can hand in temporaries such as std::to_string(number) or HexByte(value).
  return MessageText(kMessages, key, first, second);
}

}  // namespace vorn::tabletool
