// SPDX-License-Identifier: MIT
// The configurator's words, byte for byte as the screen shows them. Each key
// has one entry; a key without one would say nothing, and the tests look up
// every key.
#include "configurator/messages.h"

#include "core/message_table.h"
#include "core/version.h"

namespace vorn::configurator {

namespace {

using Entry = MessageEntry<MessageKey>;

// The key's type counts as well as its value: ImageReadResult::ImageNotFound and
// TableFileProblem::NotFound are separate keys with the same wording, so a change to one leaves
// the other as it was. A placeholder is one digit long, and what follows it is plain text:
// OverviewRow "x%10" with "3" gives "x30", the label of entries 48 to 63. TooSmallNotice,
// TooSmallKeeps and TooSmallEnd are joined into one sentence, which is why the second begins with
// a blank and only the last holds the full stop. VORN_VERSION must stay a string literal, since it
// is joined to its neighbours at compile time.
constexpr Entry kMessages[] = {
    {ImageReadResult::ImageLoaded, ""},
    {ImageReadResult::ImageNotFound, "File %1 not found"},
    {ImageReadResult::ImageReadError, "Error reading file %1"},
    {ImageReadResult::UnknownVersion, "Unknown programme version %2"},
    {ImageReadResult::InvalidFormat, "File %1 has invalid format"},
    {ImageWriteResult::ImageWritten, ""},
    {ImageWriteResult::ImageCannotOpen, "Cannot open %1 for output."},
    {ImageWriteResult::ImageWriteError, "Error writing file %1"},
    {TableFileProblem::NotFound, "File %1 not found"},
    {TableFileProblem::ReadError, "Error reading file %1"},
    {TableFileProblem::BadVersion, "Version must be VORN10 or VORN11"},
    {TableFileProblem::IllegalTranslationDirective, "Illegal translation directive %2"},
    {TableFileProblem::IllegalDirective, "Illegal directive %2"},
    {TableFileProblem::MultipleDescriptions, "Warning: multiple descriptions not supported"},
    {TableWriteResult::Written, ""},
    {TableWriteResult::CannotOpenForOutput, "Cannot open %1 for output."},
    {TableWriteResult::WriteError, "Error writing file %1"},

    {Message::ComNamePrompt, "Name of COM file:"},
    {Message::LoadComCancelled, "Load COM operation cancelled"},
    {Message::DescriptionPrompt, "Enter short description:"},
    {Message::SaveComNamePrompt, "Enter name of com file:"},
    {Message::SaveComCancelled, "Save COM operation cancelled"},
    {Message::TableNamePrompt, "Enter name of table file:"},
    {Message::LoadTableCancelled, "Load TABLE operation cancelled"},
    {Message::SaveTableCancelled, "Save TABLE operation cancelled"},
    {Message::SaveChangesQuestion, "Table has been changed. Save to COM or table file? (C/T/N)"},
    {Message::OverwriteQuestion, "File %1 already exists. Continue? (y/n)"},
    {Message::ChangedOnDisk, "%1 was changed by another program since it was loaded"},
    {Message::QuitCancelled, "Quit cancelled"},
    {Message::ClearCancelled, "Clear cancelled"},
    {Message::DescriptionCut, "Description cut at ';' when read back"},
    {Message::UnsavedWritten, "Unsaved table written to %1"},
    {Message::UnsavedNotWritten, "Unsaved table could not be written to %1: %2"},
    {Message::TooSmallNotice, "Terminal is %1; vornedit needs %2. Resize, or press Ctrl-C to quit"},
    {Message::TooSmallKeeps, " and keep the changes in %1"},
    {Message::TooSmallEnd, "."},
    {Message::PausePrompt, "Hit space bar..."},
    {Message::NoFilesMatching, "No files matching \"%1\""},
    {Message::ZeroTableName, "NULL"},
    {Message::ZeroTableDescription, "Maps all to 0"},
    {Message::IdentityTableName, "IDENT"},
    {Message::IdentityTableDescription, "Identity mapping"},
    {Message::MultiImageRow, "Multi image: x%1: x%2"},
    {Message::NoImagesHead, "No images: "},
    {Message::NoImagesNone, "none"},
    {Message::TableInvertible, "Table is invertible."},
    {Message::MenuGoTo, "G go to entry"},
    {Message::MenuFind, "F find value"},
    {Message::MenuFindNext, "N find next"},
    {Message::MenuUndo, "U undo"},
    {Message::MenuRedo, "R redo"},
    {Message::MenuPreview, "P preview text"},
    {Message::MenuMap, "M map code pages"},
    {Message::MenuOverview, "O overview"},
    {Message::MenuKeys, "? keys"},
    {Message::GoToPrompt, "Go to entry:"},
    {Message::NoEntry, "No entry %1"},
    {Message::FindPrompt, "Find value:"},
    {Message::NoEntryMapsTo, "No entry maps to %1"},
    {Message::NothingToFind, "Nothing to find yet"},
    {Message::NothingToUndo, "Nothing to undo"},
    {Message::NothingToRedo, "Nothing to redo"},
    {Message::PreviewPrompt, "Text:"},
    {Message::PreviewFromLabel, "From:"},
    {Message::PreviewToLabel, "To:"},
    {Message::MapFromPrompt, "From code page:"},
    {Message::MapToPrompt, "To code page:"},
    {Message::NoSuchCodePage, "No code page %1: %2"},
    {Message::NoCodePageConverter, "The C library has no converter for code page %1"},
    {Message::MapUnmatched, "%1 codes have no match in %2 and stay as they are"},
    {Message::MapUnmatchedOne, "1 code has no match in %2 and stays as it is"},
    {Message::OverviewTitle, "Overview: the To value of every entry; changed entries stand out"},
    {Message::OverviewEntry, "Entry %1 maps to %2"},
    {Message::OverviewColumn, "x%1"},
    {Message::OverviewRow, "x%10"},
    {Message::OverviewKeys, "Arrows move, Enter goes to the entry, Esc returns"},
    {Message::KeysScreen,
     " Keys of vornedit\n"
     "\n"
     " The grid                                 The dialogs\n"
     " Left Right  the cell before, after       Left Right  the cell before, after\n"
     " Up Down     the row above, below         Home        the first cell\n"
     " PgUp PgDn   18 entries back, on          End         just after the text\n"
     " Home End    the first, the last entry    Backspace   removes the one before\n"
     " character   the value, character row     Del         removes the one under\n"
     " 0-9 A-F     a digit, hex or decimal row  Ins         insert or overwrite\n"
     " click       the cell, or the key named   Ctrl-Home   removes up to the cursor\n"
     "                                          Ctrl-End    removes from the cursor\n"
     " The function keys                        Enter       takes the answer\n"
     " F1 clear to 0        F6  save com        Esc Ctrl-C F3  cancels\n"
     " F2 clear to id       F7  load table\n"
     " F3 quit              F8  save table      The menu of F4\n"
     " F4 more: the menu    F9  check invert    G go to entry    P preview text\n"
     " F5 load com          F10 invert table    F find value     M map code pages\n"
     "                                          N find next      O overview\n"
     " In the overview                          U undo           ? keys\n"
     " arrows move, Enter goes to the entry,    R redo\n"
     " Esc returns                              Esc F3 F4 close the menu\n"
     "\n"
     " Any key returns to the table.\n"},
    {Message::FilterHeader, "Internal name: %1  (filter)"},
    {Message::ResidentHeader, "Internal name: %1  (resident)"},
    {Message::FromLabel, "From:"},
    {Message::ToLabel, "To:"},
    {Message::KeyHelpTop,
     " F1 clear to 0    F3 quit      F5 load com   F7 load table   F9  check invert "},
    {Message::KeyHelpBottom,
     " F2 clear to id   F4 more      F6 save com   F8 save table   F10 invert table "},
    {Message::Footer, "Vornedit " VORN_VERSION "  --  written by the developers of the Vorn tools"},
    {Message::HelpText,
     "Usage: vornedit [OPTION]... [FILE[.COM]]\n"
     "Edit the character translation table of a Vorn filter or resident driver.\n"
     "\n"
     "Options:\n"
     "  --codepage N  show codes 128 to 255 as the glyphs of DOS code page N:\n"
     "                %1\n"
     "                (default 437); typed characters and file names go\n"
     "                through the same code page\n"
     "  --codepage N:M  the From row in code page N, everything else (the To\n"
     "                row, what is typed, names, messages) in M: for a table\n"
     "                that translates from page N to page M; the header row\n"
     "                names neither\n"
     "  --no-mouse    leave mouse reporting off (also VORNEDIT_MOUSE=0)\n"
     "  --help        show this help and exit\n"
     "  --version     show the version and exit\n"
     "  --            end of the options: a FILE may then begin with -\n"
     "\n"
     "Keys: arrows, PgUp, PgDn, Home and End move through the table; type a\n"
     "character, hexadecimal or decimal digits in the three To rows.\n"
     "F1 clear to zero, F2 clear to identity, F3 quit, F5 load COM file,\n"
     "F6 save COM file, F7 load table file, F8 save table file,\n"
     "F9 invertibility report, F10 invert. Ctrl-C cancels a prompt.\n"
     "F4 more: G go to entry, F find value, N find next, U undo, R redo,\n"
     "P preview text, M map code pages, O overview, ? keys.\n"
     "\n"
     "Full documentation: man vornedit\n"},
    {Message::VersionText, "vornedit " VORN_VERSION "\n"},
    {Message::UnknownOption, "unknown option %1 (vornedit --help lists the options)"},
    {Message::CodePageRefused, "--codepage takes one of %1"},
    {Message::NoConverter, "the C library has no converter for code page %1"},
    {Message::Banner, "Vornedit " VORN_VERSION " - translation filter/driver configurator\n"
                      "\n"
                      "Written by the developers of the Vorn tools.\n"
                      "\n"
                      "Free software under the MIT licence: use, copy, change and pass it on,\n"
                      "keeping the copyright and licence notice with every copy.\n"
                      "There is no warranty of any kind: keep a copy of every COM file and\n"
                      "table file before you change it.\n"
                      "\n"},
};

}  // namespace

// Callers pass a plain enumerator, which converts to the variant by itself: LoadComCommand hands
// over the ImageReadResult it got from reading the file, the overview a Message, and both end in
// the same table. The two views are needed only during the call, because the result is a string of
// its own; temporaries such as HexDigit(col) or std::to_string(number) can therefore be passed
// directly. An argument left out is an empty view.
std::string Text(MessageKey key, std::string_view first, std::string_view second) {
  // Both arguments go along whatever the text uses, so a caller need not know which placeholders a
  // result has. LoadComCommand gives the file name and the signature for every failed read:
  // ImageNotFound shows only the name through %1, UnknownVersion only the signature through %2.
  // The order matters where a text has both: MultiImageRow with "41" and "61" reads "Multi image:
  // x41: x61", the value first and then its smallest input.
  return MessageText(kMessages, key, first, second);
}

}  // namespace vorn::configurator
