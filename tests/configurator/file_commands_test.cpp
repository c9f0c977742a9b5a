// SPDX-License-Identifier: MIT
// The save and table-file commands on the scripted console, with real files
// in a private directory: what each command asks and says, what it leaves in
// the configurator's record, and the bytes it writes.
#include "configurator/file_commands.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "configurator/unsaved_work.h"
#include "console/keys.h"
#include "core/filter_image.h"
#include "dialog_transcript.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using testing::ImageSpec;
using testing::Input;
using testing::K;
using testing::Key;
using testing::kPause;
using testing::Message;
using testing::PadTo;
using testing::SnapshotConsole;
using testing::T;
using testing::TempDir;
using testing::Transcript;
using testing::X;

// Checks the save, load and question commands by running them on keys scripted beforehand and
// comparing what they leave behind. A typical case starts from the fixture's Reset, copies the
// record into a Doc, edits that copy into what is expected, scripts the keys, calls the command,
// and then compares the transcript, the record, the keys left over and the bytes on disk. The
// transcript is compared as exact text, so the prompts below must match what the commands show
// letter for letter. Saves that must fail on a file's permissions or on a size limit run in a
// forked child, which sends its outcome back as text.
const std::string kDescriptionPrompt = "Enter short description:";
const std::string kComPrompt = "Enter name of com file:";
const std::string kTablePrompt = "Enter name of table file:";
const std::string kChangedPrompt = "Table has been changed. Save to COM or table file? (C/T/N)";
const std::string kComCancelled = "Save COM operation cancelled";
const std::string kTableCancelled = "Save TABLE operation cancelled";
const std::string kLoadCancelled = "Load TABLE operation cancelled";
// Prompt and field share 74 cells: this prompt has 23 characters and leaves 51, the table prompt
// has 25 and leaves 49. Rewording either prompt to another length changes its number here.
constexpr std::size_t kComField = 51;    // 60 requested, clamped beside the prompt
constexpr std::size_t kTableField = 49;  // likewise
// The F7 case with an overlong description has this length written out as well: its 40 digits are
// expected back as the first 30.
constexpr std::size_t kL = 30;           // description length of the test image

std::string OverwritePrompt(const std::string& name) {
  return "File " + name + " already exists. Continue? (y/n)";
}
// The one-cell field starts out holding N, so a bare Enter declines the overwrite.
std::string AskOverwriteShown(const std::string& name) {
  return Input(OverwritePrompt(name), "N", 1);
}
// The field starts out blank, unlike the overwrite question's N, so Enter picks none of C, T and N
// and cancels. It is built from kChangedPrompt when the program starts and has to stay below it,
// because constants of one file are initialized from top to bottom.
const std::string kChangedShown = Input(kChangedPrompt, " ", 1);

// Single keys are kept as vectors so that a script can be joined with + from these and Answer().
const std::vector<Key> kEnter = {K(keys::kEnter)};
const std::vector<Key> kEsc = {K(keys::kEsc)};
// A script needs one of these for each message the command shows. One too few leaves the command
// without a key, and one too many shows up in the checks of KeystrokesLeft().
const std::vector<Key> kDismiss = {K(' ')};  // any key closes a message

// A fresh answer in a wide field: blank the default, type, Enter.
std::vector<Key> Answer(const std::string& text) {
  return std::vector<Key>{X(keys::kCtrlEnd)} + T(text) + kEnter;
}

std::string ReadWhole(const std::string& path) {
  // Binary mode keeps CR LF as two bytes, which the comparison with ExpectedTableFile relies on. A
  // file that does not exist reads as an empty string, so a test that expects empty contents has
  // to check for existence separately.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteText(const std::string& path, const std::string& text) {
  // An existing file is emptied first, and binary mode writes the CR LF in the tables' texts
  // unchanged. Bare names land in the fixture's directory, which is the current one while a test
  // runs.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> DirectoryNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared. The
  // order is by byte value, which puts OUT.COM before SOURCE.COM.
  std::sort(names.begin(), names.end());
  return names;
}

// The fields a command may change, taken out of the record for comparing.
struct Doc {
  std::string description, internalName, fileName;
  bool tableChanged = false;
  bool redraw = false;
  TranslationTable table{};
  std::vector<std::uint8_t> imageBytes;
};
Doc TakeDoc(const ConfiguratorState& state) {
  // The values are matched to Doc's fields by position. The first three are all strings, so
  // reordering them in Doc without doing the same here would still compile and would compare the
  // wrong fields.
  return Doc{state.document.contents.description,
             state.document.contents.internalName,
             state.document.fileName,
             state.document.tableChanged,
             state.view.redraw,
             state.document.contents.table,
             state.document.image.bytes};
}
void ExpectDoc(const Doc& actual, const Doc& expected) {
  EXPECT_EQ(actual.description, expected.description);
  EXPECT_EQ(actual.internalName, expected.internalName);
  EXPECT_EQ(actual.fileName, expected.fileName);
  EXPECT_EQ(actual.tableChanged, expected.tableChanged);
  EXPECT_EQ(actual.redraw, expected.redraw);
  // Compared as a plain truth value, so a failure prints the short text and not 256 entries or a
  // whole image.
  EXPECT_TRUE(actual.table == expected.table) << "table differs";
  EXPECT_TRUE(actual.imageBytes == expected.imageBytes) << "image bytes differ";
}

// The table file as the writer must give it: 265 lines, each ended by CR LF.
std::string ExpectedTableFile(const TranslationTable& table, const std::string& description) {
  std::string text =
      "; Translation table for use with Vornedit\r\n"
      "; Everything after a ';' is a comment.\r\n"
      "; Values are decimal by default, and hexadecimal if preceded by 'x'.\r\n"
      "V VORN10                    ; version\r\n";
  // The length given in the comment is that of the description passed in, trailing blanks
  // included: one padded to 30 gives "max length: 30". Callers therefore pass the description as
  // stored, not as typed.
  text += "D " + description +
          "   ; description (max length: " + std::to_string(description.size()) + ")\r\n";
  text +=
      "; Translation table follows.\r\n"
      "; Start each row with a 'T'; first value is mapped to second value.\r\n"
      "; Missing values will be mapped to themselves.\r\n";
  // All 256 entries are written, also those that map to themselves. With the entry that Reset
  // edits, the row for 0x61 reads "T  x61 x41". The line total is 4 + 1 + 3 + 256 + 1 = 265.
  for (int i = 0; i < 256; ++i) {
    text += "T  x" + HexByte(static_cast<std::uint8_t>(i)) + " x" +
            HexByte(table[static_cast<std::size_t>(i)]) + "\r\n";
  }
  text += "; End of translation table\r\n";
  return text;
}

// Makes a private directory the current one for the length of a test, so the commands can be given
// bare names such as OUT. The current directory belongs to the whole process, which is why it is
// saved and put back. The console and the record are public to the tests through the fixture and
// are replaced by Reset, so nothing carries over from one row of a table to the next.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before the change of directory below, or TearDown would have nowhere else to
    // return to.
    previous_ = fs::current_path();
    // Lets other users enter the directory and read it. The write-protection test needs this when
    // root runs it, because its child then works here as another user.
    fs::permissions(dir_.path(), fs::perms(0755));
    fs::current_path(dir_.path());
    Reset();
  }
  // Runs before the fixture's members are destroyed, so the process has left the directory by the
  // time dir_ goes.
  void TearDown() override { fs::current_path(previous_); }

  // An empty directory but for SOURCE.COM, loaded, with one entry edited in
  // the grid; a fresh console. Each row of a table of cases starts here.
  void Reset(const ImageSpec& spec = ImageSpec{}) {
    // Clears what the row before left, folders and write-protected files included. A test that
    // needs a file or folder besides SOURCE.COM must therefore create it after Reset, inside its
    // loop.
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    // A new console drops the shots and any unread keys of the row before. Without this, Shown()
    // would still begin with the earlier dialogs.
    console = SnapshotConsole();
    state = ConfiguratorState();
    Load(spec);
    // These edits must follow Load, which takes the table from the image and clears tableChanged.
    // The flag makes F7 ask its unsaved-change question, and redraw is turned off so that finding
    // it on afterwards shows that the command set it.
    state.document.contents.table[0x61] = 0x41;
    state.document.tableChanged = true;
    state.view.redraw = false;
  }

  // Writes the image as SOURCE.COM and takes it in as the COM load does.
  void Load(const ImageSpec& spec) {
    // The bytes are kept in source as well as on disk, so a test can still compare with them once
    // a save has replaced the image in the record.
    source = testing::BuildImage(spec);
    testing::WriteFile("SOURCE.COM", source);
    ImageContents contents;
    // The image goes straight into the record, while the decoded fields arrive in a separate
    // ImageContents and are copied over one by one below. A field added to the record's contents
    // has to be copied here too.
    ASSERT_EQ(ReadFilterImage("SOURCE.COM", state.document.image, contents),
              ImageReadResult::ImageLoaded);
    state.document.contents.description = contents.description;
    state.document.contents.internalName = contents.internalName;
    state.document.contents.table = contents.table;
    state.document.fileName = "SOURCE.COM";
    // Taken after SOURCE.COM is written. This look at the file is what a later save compares with
    // to tell whether the file has changed since, so looking earlier would make a fresh load seem
    // changed.
    state.document.imageFile = LookAtFile("SOURCE.COM");
    state.document.fileLoaded = true;
    state.document.tableChanged = false;
    state.view.redraw = true;
  }

  // The source image with new description, name and table, as a save must write it.
  std::vector<std::uint8_t> ExpectedImage(const std::string& description,
                                          const std::string& name) const {
    // All but the three fields set here comes from ImageSpec's defaults, so the result only fits a
    // record loaded with the default spec. The table is the record's at the time of the call, with
    // any edits already made.
    ImageSpec spec;
    spec.description = description;
    spec.internalName = name;
    spec.table = state.document.contents.table;
    return testing::BuildImage(spec);
  }

  void Keys(const std::vector<Key>& keys) { testing::Script(console, keys); }
  std::vector<std::string> Shown() const { return Transcript(console.shots); }

  TempDir dir_;
  fs::path previous_;
  SnapshotConsole console;
  ConfiguratorState state;
  std::vector<std::uint8_t> source;
};

// "Test table" has 10 characters, so 20 blanks follow it. The description prompt shows this padded
// form as its default.
const std::string kSourceDescription = PadTo("Test table", kL);
// Differs from what either save writes, so finding it again proves that the target was left alone.
const std::string kOldBytes = "old file, not an image";

// --- F6 --------------------------------------------------------------------

// F6 and F8 along each path of the save: what they ask and say, what they
// leave in the record, and the file. The two differ in their prompts and
// files, and in the names they take; each row runs for both.
struct SaveFlow {
  const char* name;
  // Also compared with SaveComCommand in the test to tell which of the two files, image or table,
  // to expect.
  DialogEnd (*command)(ConfiguratorState&, Console&);
  const char* file;
  std::string nameShown;  // the name prompt with its default
  std::string cancelled;  // the message of a cancel
  // What the record holds after a declined overwrite, and after the file
  // was written, from what it held before.
  std::function<void(Doc&)> declined;
  std::function<void(Doc&)> written;
};

// Takes the list by value, so adding the last line does not alter the caller's copy.
std::vector<std::string> Then(std::vector<std::string> shown, const std::string& more) {
  shown.push_back(more);
  return shown;
}

// One path through a save, written once for both commands. The expected dialogs and changes are
// functions of the SaveFlow because prompts, file names and record fields differ between F6 and
// F8. The change function must agree with the written flag: the flag selects the check of the
// file, the function the check of the record.
struct SaveCase {
  const char* name;
  bool targetExists;  // the target holds kOldBytes before
  std::vector<Key> keys;
  std::function<std::vector<std::string>(const SaveFlow&)> shown;
  std::function<void(Doc&, const SaveFlow&)> change;  // from the record before
  bool written;
  DialogEnd end;
};

TEST_F(FileCommands, SavesEndAsTheirPathSays) {
  const std::string descShown = Input(kDescriptionPrompt, kSourceDescription, kL);
  const std::string newDescription = PadTo("New", kL);
  // F6 stores the new file name before it asks about overwriting, so a declined overwrite leaves
  // OUT.COM in the record, while F8 leaves the file name alone until it writes. After writing, F6
  // empties the file name and F8 sets it to the padded base name. "OUT     " is 3 letters and 5
  // blanks, the 8 bytes an image has for a name.
  const SaveFlow targets[] = {
      {"F6", SaveComCommand, "OUT.COM", Input(kComPrompt, "SOURCE.COM", kComField),
       Message(kComCancelled),
       [](Doc& d) {
         d.fileName = "OUT.COM";
         d.internalName = "OUT     ";
       },
       [](Doc& d) {
         d.fileName = "";
         d.internalName = "OUT     ";
         d.tableChanged = false;
         d.redraw = true;
       }},
      {"F8", SaveTableCommand, "OUT.TBL", Input(kTablePrompt, "SOURCE", kTableField),
       Message(kTableCancelled), [](Doc& d) { d.internalName = "OUT     "; },
       [](Doc& d) {
         d.internalName = "OUT     ";
         d.fileName = "OUT     ";
         d.tableChanged = false;
         d.redraw = true;
       }},
  };
  // The three dialogs shared by the rows that reach the overwrite question. Declining adds the
  // cancel message through Then, whereas the break and an accepted overwrite add nothing.
  const auto asked = [&](const SaveFlow& t) {
    return std::vector<std::string>{descShown, t.nameShown, AskOverwriteShown(t.file)};
  };
  const auto nothing = [](Doc&, const SaveFlow&) {};
  const std::vector<SaveCase> cases = {
      {"Esc at the description", false, kEsc + kDismiss,
       [&](const SaveFlow& t) {
         return std::vector<std::string>{descShown, t.cancelled};
       },
       nothing, false, DialogEnd::Cancelled},
      {"Esc at the name keeps the new description", false, Answer("New") + kEsc + kDismiss,
       [&](const SaveFlow& t) {
         return std::vector<std::string>{descShown, t.nameShown, t.cancelled};
       },
       [&](Doc& d, const SaveFlow&) { d.description = newDescription; }, false,
       DialogEnd::Cancelled},
      {"the break at the name: no message", false, kEnter + std::vector<Key>{testing::BreakKey()},
       [&](const SaveFlow& t) {
         return std::vector<std::string>{descShown, t.nameShown};
       },
       nothing, false, DialogEnd::Broken},
      {"overwrite declined with Enter", true, kEnter + Answer("OUT") + kEnter + kDismiss,
       [&](const SaveFlow& t) { return Then(asked(t), t.cancelled); },
       [](Doc& d, const SaveFlow& t) { t.declined(d); }, false, DialogEnd::Cancelled},
      {"overwrite declined with n", true,
       kEnter + Answer("OUT") + std::vector<Key>{K('n')} + kDismiss,
       [&](const SaveFlow& t) { return Then(asked(t), t.cancelled); },
       [](Doc& d, const SaveFlow& t) { t.declined(d); }, false, DialogEnd::Cancelled},
      {"the break at the overwrite question: nothing written", true,
       kEnter + Answer("OUT") + std::vector<Key>{testing::BreakKey()}, asked,
       [](Doc& d, const SaveFlow& t) { t.declined(d); }, false, DialogEnd::Broken},
      {"new file written without a question", false, Answer("New") + Answer("OUT"),
       [&](const SaveFlow& t) {
         return std::vector<std::string>{descShown, t.nameShown};
       },
       [&](Doc& d, const SaveFlow& t) {
         t.written(d);
         d.description = newDescription;
       },
       true, DialogEnd::Entered},
      {"overwrite accepted with y", true, kEnter + Answer("OUT") + std::vector<Key>{K('y')}, asked,
       [](Doc& d, const SaveFlow& t) { t.written(d); }, true, DialogEnd::Entered},
      {"overwrite accepted with J", true, kEnter + Answer("OUT") + std::vector<Key>{K('J')}, asked,
       [](Doc& d, const SaveFlow& t) { t.written(d); }, true, DialogEnd::Entered},
  };
  for (const SaveFlow& t : targets) {
    for (const SaveCase& c : cases) {
      SCOPED_TRACE(std::string(t.name) + ": " + c.name);
      Reset();
      if (c.targetExists) WriteText(t.file, kOldBytes);
      // Copied after Reset and before the command, so a field that the row's change function does
      // not touch is required to keep its value.
      Doc expected = TakeDoc(state);
      c.change(expected, t);
      const bool toCom = t.command == SaveComCommand;
      // Uses the description after the row's change, which the image must hold as well. F8 has no
      // such line because it must leave the image in the record as it was.
      if (c.written && toCom) expected.imageBytes = ExpectedImage(expected.description, "OUT     ");
      Keys(c.keys);

      EXPECT_EQ(t.command(state, console), c.end);

      EXPECT_EQ(Shown(), c.shown(t));
      // A key left over means that the command asked fewer questions than the row says, even if
      // its result was right.
      EXPECT_EQ(console.KeystrokesLeft(), 0u);
      ExpectDoc(TakeDoc(state), expected);
      if (c.written) {
        EXPECT_EQ(ReadWhole(t.file),
                  toCom ? AsText(expected.imageBytes)
                        : ExpectedTableFile(state.document.contents.table, expected.description));
      } else {
        // Without a target beforehand, a save that was given up must not leave a file behind
        // either.
        EXPECT_EQ(fs::exists(t.file), c.targetExists);
        if (c.targetExists) {
          EXPECT_EQ(ReadWhole(t.file), kOldBytes);
        }
      }
    }
  }
}

// The format has no escape for ';', which starts a comment: F8 writes a
// description holding one as it is and then says that it comes back cut; a
// COM image holds it whole, and F6 says nothing.
TEST_F(FileCommands, ASavedDescriptionHoldingASemicolon) {
  struct Case {
    const char* name;
    DialogEnd (*command)(ConfiguratorState&, Console&);
    const char* description;
    bool said;
  };
  const std::string cut = Message("Description cut at ';' when read back");
  const Case cases[] = {
      {"F8, a semicolon", SaveTableCommand, "Semi; colon test", true},
      {"F8, none", SaveTableCommand, "Plain colon: test", false},
      {"F6, a semicolon", SaveComCommand, "Semi; colon test", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const bool toCom = c.command == SaveComCommand;
    // The extra key goes in just where the message is due. The other rows script none, so an
    // unexpected message would find no key to close it.
    Keys(Answer(c.description) + Answer("OUT") + (c.said ? kDismiss : std::vector<Key>{}));

    // The remark about the semicolon does not change the result: the file is written and the save
    // counts as done.
    EXPECT_EQ(c.command(state, console), DialogEnd::Entered);

    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    EXPECT_EQ(Shown().back() == cut, c.said) << Shown().back();
    EXPECT_FALSE(state.document.tableChanged);
    // "Semi; colon test" has 16 characters and gets 14 blanks. Both files hold this padded form,
    // semicolon included.
    const std::string stored = PadTo(c.description, kL);
    EXPECT_EQ(ReadWhole(toCom ? "OUT.COM" : "OUT.TBL"),
              toCom ? AsText(ExpectedImage(stored, "OUT     "))
                    : ExpectedTableFile(state.document.contents.table, stored));
  }
}

// Changes all three fields at once and then goes through the image byte by byte. In this image the
// description takes bytes 32 to 61, the name 90 to 97 and the table 100 to 355; the bytes between
// and around them must equal the source.
TEST_F(FileCommands, SaveComKeepsEveryByteOutsideTheThreeFields) {
  ImageSpec spec;
  spec.description = PadTo("Old description", kL);
  Load(spec);
  // Reversing the table gives all 256 entries a new value, since 255 is odd and i can never equal
  // 255 - i. An entry that the save failed to write would therefore show.
  for (std::size_t i = 0; i < 256; ++i)
    state.document.contents.table[i] = static_cast<std::uint8_t>(255 - i);
  Keys(Answer("Short") + Answer("OUT"));

  SaveComCommand(state, console);

  const std::string out = ReadWhole("OUT.COM");
  // Stops the test on a size mismatch, because the loop below indexes both by the source's size.
  ASSERT_EQ(out.size(), source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const bool inDescription = i >= 32 && i < 32 + kL;
    const bool inName = i >= 90 && i < 98;
    const bool inTable = i >= 100 && i < 356;
    if (inDescription || inName || inTable) continue;
    EXPECT_EQ(static_cast<std::uint8_t>(out[i]), source[i]) << "byte " << i;
  }
  // The old description was longer than "Short", so this also shows that blanks overwrite its
  // tail.
  EXPECT_EQ(out.substr(32, kL), PadTo("Short", kL));
  EXPECT_EQ(out.substr(90, 8), "OUT     ");
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(static_cast<std::uint8_t>(out[100 + i]), 255 - i) << "entry " << i;
  }
}

TEST_F(FileCommands, SaveComNameGetsComOnlyWhenItHoldsNoDot) {
  struct Case {
    const char* answer;
    const char* file;          // the file written
    const char* internalName;  // in the record
    const char* storedName;    // the 8 bytes in the image
  };
  // A dot anywhere in the answer counts, so the one in OLD.DIR keeps .COM from being added to
  // FILTER. The name stored is the last part of the path without its extension, filled up to 8. A
  // longer one stays whole in the record but is cut in the image: LONGNAME12 is stored as
  // LONGNAME.
  const Case cases[] = {
      {"FILTER", "FILTER.COM", "FILTER  ", "FILTER  "},
      {"filter.com", "filter.com", "filter  ", "filter  "},
      {"OLD.DIR/FILTER", "OLD.DIR/FILTER", "FILTER  ", "FILTER  "},
      {"ENDDOT.", "ENDDOT.", "ENDDOT  ", "ENDDOT  "},
      {"LONGNAME12", "LONGNAME12.COM", "LONGNAME12", "LONGNAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Reset();
    // Has to be made again for each row, as Reset empties the directory.
    fs::create_directory("OLD.DIR");
    Keys(kEnter + Answer(c.answer));

    SaveComCommand(state, console);

    EXPECT_EQ(state.document.contents.internalName, c.internalName);
    EXPECT_EQ(state.document.fileName, "");
    ASSERT_TRUE(fs::exists(c.file));
    EXPECT_EQ(ReadWhole(c.file).substr(90, 8), c.storedName);
  }
}

TEST_F(FileCommands, SaveComFindsAnExistingFileWhateverItsCase) {
  WriteText("out.com", kOldBytes);
  Keys(kEnter + Answer("OUT.COM") + std::vector<Key>{K('Y')});

  SaveComCommand(state, console);

  // The question shows the name as typed, although the file found and overwritten is out.com. The
  // last check makes sure that no second file appears under the typed spelling.
  EXPECT_EQ(Shown().back(), AskOverwriteShown("OUT.COM"));
  EXPECT_EQ(ReadWhole("out.com"), AsText(state.document.image.bytes));
  EXPECT_FALSE(fs::exists("OUT.COM"));
}

TEST_F(FileCommands, SaveComToADirectoryCannotOpenAndKeepsTheName) {
  fs::create_directory("ADIR.COM");
  Keys(kEnter + Answer("ADIR.COM") + kDismiss);
  // The expected record keeps tableChanged set, because nothing was saved. The file and internal
  // names are already the new ones, as F6 stores them before it opens the file.
  Doc expected = TakeDoc(state);
  expected.fileName = "ADIR.COM";
  expected.internalName = "ADIR    ";

  SaveComCommand(state, console);

  EXPECT_EQ(Shown().back(), Message("Cannot open ADIR.COM for output."));
  ExpectDoc(TakeDoc(state), expected);
}

// --- the description fitted to the image's length -------------------------

TEST_F(FileCommands, DescriptionReachesTheFileWithExactlyTheImageLength) {
  struct Case {
    const char* name;
    std::size_t length;       // L of the image
    std::string description;  // in the record before the save
    std::string stored;       // what F6 and F8 write
  };
  const std::string sixty(60, 'd');
  // The prompt's field is as wide as the image's description, but at most 50 cells. With a length
  // of 55, a record of 60 characters is cut to 50 and then gets 5 blanks; with a length of 10,
  // "Maps all to 0" becomes "Maps all t".
  const Case cases[] = {
      {"shorter, filled up with blanks", 20, "Identity mapping", PadTo("Identity mapping", 20)},
      {"longer, cut to the field", 10, "Maps all to 0", "Maps all t"},
      {"field of at most 50 cells, then filled up", 55, sixty,
       sixty.substr(0, 50) + std::string(5, ' ')},
      {"no room for a description: nothing asked", 0, "Maps all to 0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool toCom : {true, false}) {
      SCOPED_TRACE(toCom ? "F6" : "F8");
      ImageSpec spec;
      // The spec's description sets how much room the image has, so a row chooses the length by
      // the number of dashes. The record's own description is replaced after Reset, which lets the
      // two disagree.
      spec.description = std::string(c.length, '-');
      Reset(spec);
      state.document.contents.description = c.description;
      // With no room for a description the prompt is left out, and so is its Enter. Otherwise that
      // key would go to the name prompt.
      Keys((c.length > 0 ? kEnter : std::vector<Key>{}) + Answer("FIT"));

      if (toCom) {
        SaveComCommand(state, console);
      } else {
        SaveTableCommand(state, console);
      }

      const std::vector<std::string> shown = Shown();
      ASSERT_FALSE(shown.empty());
      if (c.length > 0) {
        EXPECT_EQ(shown.front(),
                  Input(kDescriptionPrompt, c.description, std::min<std::size_t>(c.length, 50)));
      } else {
        // The name prompt is then the only dialog.
        EXPECT_EQ(shown.size(), 1u);
      }
      EXPECT_EQ(state.document.contents.description, c.stored);
      if (toCom) {
        EXPECT_EQ(ReadWhole("FIT.COM").substr(32, c.length), c.stored);
      } else {
        EXPECT_EQ(ReadWhole("FIT.TBL"), ExpectedTableFile(state.document.contents.table, c.stored));
      }
    }
  }
}

// --- F8 --------------------------------------------------------------------

TEST_F(FileCommands, SaveTableToADirectoryCannotOpen) {
  fs::create_directory("ADIR.TBL");
  Keys(kEnter + Answer("ADIR") + kDismiss);
  Doc expected = TakeDoc(state);
  // Only the internal name changes. Unlike F6, F8 leaves the file name at SOURCE.COM when the file
  // cannot be opened.
  expected.internalName = "ADIR    ";

  SaveTableCommand(state, console);

  EXPECT_EQ(Shown().back(), Message("Cannot open ADIR.TBL for output."));
  ExpectDoc(TakeDoc(state), expected);
}

// After F8 the name is the padded base name; F6 offers it and Enter saves
// under it with .COM, since the field's trailing blanks are dropped.
TEST_F(FileCommands, SaveTableThenSaveComUnderTheSameBaseName) {
  fs::create_directory("T");
  // The last two keys belong to F6: Enter at its description and Enter at the offered name. F8
  // keeps just the base name in the record, so F6 writes GERMAN.COM to the current directory and
  // not into T.
  Keys(kEnter + Answer("T/GERMAN.TBL") + kEnter + kEnter);

  SaveTableCommand(state, console);
  ASSERT_EQ(state.document.fileName, "GERMAN  ");
  SaveComCommand(state, console);

  EXPECT_EQ(Shown().back(), Input(kComPrompt, "GERMAN", kComField));
  EXPECT_TRUE(fs::exists("T/GERMAN.TBL"));
  EXPECT_TRUE(fs::exists("GERMAN.COM"));
  EXPECT_EQ(state.document.fileName, "");
}

// --- default names ----------------------------------------------------------

TEST_F(FileCommands, NamePromptsOfferTheCurrentName) {
  struct Case {
    const char* fileName;  // in the record
    DialogEnd (*command)(ConfiguratorState&, Console&);
    std::string prompt;
    std::size_t width;
    const char* shown;  // the default as the field shows it
  };
  // The COM prompt offers the file name as it stands. The table prompts offer what comes before
  // the extension, folder included, and nothing when the name has no dot, as with the padded name
  // left by F8.
  const Case cases[] = {
      {"SOURCE.COM", SaveComCommand, kComPrompt, kComField, "SOURCE.COM"},
      {"", SaveComCommand, kComPrompt, kComField, ""},
      {"GERMAN", SaveComCommand, kComPrompt, kComField, "GERMAN"},
      {"sub/GERMAN.COM", SaveTableCommand, kTablePrompt, kTableField, "sub/GERMAN"},
      {"GERMAN  ", SaveTableCommand, kTablePrompt, kTableField, ""},
      {"", SaveTableCommand, kTablePrompt, kTableField, ""},
      {"sub/GERMAN.COM", LoadTableCommand, kTablePrompt, kTableField, "sub/GERMAN"},
      {"GERMAN", LoadTableCommand, kTablePrompt, kTableField, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prompt) + " after " + c.fileName);
    Reset();
    state.document.fileName = c.fileName;
    // With the flag set, F7 would first ask about unsaved changes and take the Esc meant for the
    // name prompt.
    state.document.tableChanged = false;
    const bool asksDescription = c.command != LoadTableCommand;
    Keys((asksDescription ? kEnter : std::vector<Key>{}) + kEsc + kDismiss);

    c.command(state, console);

    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), asksDescription ? 3u : 2u);
    // The cancel message comes last in all rows, so the name prompt is the one before it, whether
    // or not a description was asked for.
    EXPECT_EQ(shown[shown.size() - 2], Input(c.prompt, c.shown, c.width));
  }
}

TEST_F(FileCommands, EnterAtTheOfferedTableNameSavesWithTbl) {
  fs::create_directory("F");
  state.document.fileName = "F/GERMAN.COM";
  Keys(kEnter + kEnter);

  SaveTableCommand(state, console);

  // The file goes into the folder offered with the name, while the record keeps the base name
  // alone.
  EXPECT_TRUE(fs::exists("F/GERMAN.TBL"));
  EXPECT_EQ(state.document.contents.internalName, "GERMAN  ");
  EXPECT_EQ(state.document.fileName, "GERMAN  ");
}

// --- F7 --------------------------------------------------------------------

TEST_F(FileCommands, LoadTableEndsAsItsPathSays) {
  struct Case {
    const char* name;
    const char* base;                // the name loaded, before its extension
    const char* file;                // GOOD.TBL holds this; nullptr: no such file
    std::vector<Key> keys;           // after n at the unsaved-change question
    std::vector<std::string> shown;  // after the question and the name prompt
    bool loaded;
    std::string description;
    std::vector<std::pair<int, int>> entries;  // changed from the identity
  };
  // In the row of mixed lines, TX41 fails for want of a blank after the T, and 0x43 because a
  // table file marks hexadecimal with a bare x. Both lines are skipped and the rest is loaded. A
  // wrong version drops the whole load, including the good T line read before it.
  const std::vector<Case> cases = {
      {"Esc at the name",
       "GOOD",
       "T 1 2\r\n",
       kEsc + kDismiss,
       {Message(kLoadCancelled)},
       false,
       "",
       {}},
      {"no such file",
       "GOOD",
       nullptr,
       Answer("GOOD") + kDismiss,
       {Message("File GOOD.TBL not found")},
       false,
       "",
       {}},
      {"a folder of that name",
       "GOOD",
       nullptr,
       Answer(".") + kDismiss,
       {Message("Error reading file .")},
       false,
       "",
       {}},
      {"good lines load, bad ones get a message each",
       "GOOD",
       "; comment\r\nV vorn10\r\nD  A loaded table  \r\nT x41 x61\r\nTX41 x62\r\nT 66 98 ; "
       "comment\r\n"
       "t 0x43 1\r\n",
       Answer("GOOD") + kDismiss + kDismiss,
       {Message("Illegal directive TX41 x62"), Message("Illegal translation directive t 0x43 1")},
       true,
       "A loaded table",
       {{0x41, 0x61}, {66, 98}}},
      {"a wrong version gives up the load after the earlier messages",
       "GOOD",
       "T x41 x61\r\nQ bad\r\nV VORN12\r\n",
       Answer("GOOD") + kDismiss + kDismiss,
       {Message("Illegal directive Q bad"), Message("Version must be VORN10 or VORN11")},
       false,
       "",
       {}},
      {"no description line leaves it empty",
       "GOOD",
       "T 1 2\r\n",
       Answer("GOOD"),
       {},
       true,
       "",
       {{1, 2}}},
      {"a second description is taken after a warning",
       "GOOD",
       "D one\r\nD two\r\n",
       Answer("GOOD") + kDismiss,
       {Message("Warning: multiple descriptions not supported")},
       true,
       "two",
       {}},
      {"a description longer than the image's is cut",
       "GOOD",
       "D 1234567890123456789012345678901234567890\r\n",
       Answer("GOOD.TBL"),
       {},
       true,
       "123456789012345678901234567890",
       {}},
      {"found whatever the case of its name",
       "good",
       "T 1 2\r\n",
       Answer("good"),
       {},
       true,
       "",
       {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Written as GOOD.TBL also for the row that types "good". That row expects the typed spelling
    // in the record, not the one on disk.
    if (c.file != nullptr) WriteText("GOOD.TBL", c.file);
    Doc expected = TakeDoc(state);
    if (c.loaded) {
      expected.fileName = c.base;
      expected.internalName = c.base;
      expected.description = c.description;
      // A loaded table starts from the identity and not from the table in the record, so the entry
      // that Reset edited goes back to 0x61. After "T 1 2", entry 1 is the one that differs from
      // the identity.
      expected.table = IdentityTable();
      for (const auto& [from, to] : c.entries)
        expected.table[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
      expected.redraw = true;
      expected.tableChanged = false;
    }
    // Reset leaves a change unsaved, so each row first answers that question with n.
    Keys(std::vector<Key>{K('n')} + c.keys);

    LoadTableCommand(state, console);

    std::vector<std::string> shown = {kChangedShown, Input(kTablePrompt, "SOURCE", kTableField)};
    shown.insert(shown.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    ExpectDoc(TakeDoc(state), expected);
  }
}

TEST_F(FileCommands, LoadTableWithAWildcardListsAndAsksAgain) {
  WriteText("ALPHA.TBL", "");
  WriteText("BETA.tbl", "");
  WriteText("GAMMA.COM", "");
  state.document.tableChanged = false;
  // In order: the pattern, a key to leave the pause of the listing, Esc at the prompt asked again,
  // and a key for the cancel message.
  Keys(Answer("*") + kDismiss + kEsc + kDismiss);

  LoadTableCommand(state, console);

  const std::string nameShown = Input(kTablePrompt, "SOURCE", kTableField);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{nameShown, kPause, nameShown, Message(kLoadCancelled)}));
  std::string listed;  // the work box at its pause
  for (const testing::Snapshot& shot : console.shots) {
    // The shot with a box corner in row 11, column 1 is the one with the listing. Its rows 12 to
    // 19 are joined into one string, so a name may stand in any of them.
    if (shot.Row(11)[1] != testing::kBoxCorner) continue;
    for (int row = 12; row <= 19; ++row) listed += shot.Row(row);
  }
  EXPECT_NE(listed.find("ALPHA.TBL"), std::string::npos) << listed;
  EXPECT_NE(listed.find("BETA.tbl"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("GAMMA.COM"), std::string::npos) << listed;
}

// A save chosen at the question and then cancelled stops the load: the
// changes are still in no file, so the table stays as it was.
TEST_F(FileCommands, LoadTableStopsAfterACancelledSaveAtTheQuestion) {
  WriteText("GOOD.TBL", "T 1 2\r\n");
  // Copied before the command, since GOOD.TBL would load without trouble if the cancelled save did
  // not stop it.
  const TranslationTable before = state.document.contents.table;
  Keys(std::vector<Key>{K('c')} + kEsc + kDismiss);

  LoadTableCommand(state, console);

  EXPECT_EQ(Shown(), (std::vector<std::string>{kChangedShown,
                                               Input(kDescriptionPrompt, kSourceDescription, kL),
                                               Message(kComCancelled)}));
  EXPECT_EQ(console.KeystrokesLeft(), 0u);
  EXPECT_EQ(state.document.fileName, "SOURCE.COM");
  EXPECT_TRUE(state.document.contents.table == before);
  EXPECT_TRUE(state.document.tableChanged);
}

// What F8 writes, F7 reads back: the table whole, the description trimmed.
TEST_F(FileCommands, SavedTableLoadsBack) {
  // Multiplying by 7 gives 256 different values, and none of them equals its index: entry 0
  // becomes 3, entry 36 becomes 255 and entry 37 becomes 6. An entry lost or moved on the way
  // through the file would show.
  for (std::size_t i = 0; i < 256; ++i)
    state.document.contents.table[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
  const TranslationTable saved = state.document.contents.table;
  // The keys cover both commands: description and name for F8, then the name for F7. F7 does not
  // ask about unsaved changes, because the save has just cleared the flag.
  Keys(Answer("  Round trip") + Answer("ROUND") + Answer("ROUND"));

  SaveTableCommand(state, console);
  // Wipes the table, so the values compared below can only have come from the file.
  state.document.contents.table = IdentityTable();
  LoadTableCommand(state, console);

  EXPECT_TRUE(state.document.contents.table == saved);
  EXPECT_EQ(state.document.contents.description, "Round trip");
  EXPECT_EQ(state.document.fileName, "ROUND");
  EXPECT_EQ(state.document.contents.internalName, "ROUND");
}

// F6 about to overwrite the file the document came from says so first when
// another program has written that file since; the question and the save go
// on as ever, and the file written is the one seen from then on.
TEST_F(FileCommands, SaveComSaysWhenTheLoadedFileWasChangedOnDisk) {
  struct Case {
    const char* name;
    const char* target;  // an existing file
    bool changeLoaded;   // another program writes SOURCE.COM after the load
    bool said;
  };
  constexpr Case kCases[] = {
      {"the loaded file, changed", "SOURCE.COM", true, true},
      {"the loaded file, as it was", "SOURCE.COM", false, false},
      {"another file", "OTHER.COM", false, false},
      {"another file, while the loaded one was changed", "OTHER.COM", true, false},
  };
  const std::string changedText =
      Message("SOURCE.COM was changed by another program since it was loaded");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reset();
    std::vector<std::uint8_t> changed = source;
    // Flips bits of one byte and leaves the length as it was, so the size of the file does not
    // give the change away.
    changed[changed.size() - 1] ^= 0x55;
    if (c.changeLoaded) testing::WriteFile("SOURCE.COM", changed);
    // OTHER.COM is created so that the overwrite question comes in all rows and the closing y has
    // something to answer.
    if (std::string(c.target) != "SOURCE.COM") testing::WriteFile(c.target, source);
    std::vector<Key> keys = kEnter + Answer(c.target);
    if (c.said) keys = keys + kDismiss;
    Keys(keys + std::vector<Key>{K('y')});

    ASSERT_NO_THROW(SaveComCommand(state, console)) << "asked or said more than expected";

    std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 3u);
    // After the description and the name, the third dialog is either the notice or the overwrite
    // question itself, so index 2 exists in both cases.
    EXPECT_EQ(shown[2] == changedText, c.said) << shown[2];
    EXPECT_EQ(shown.back(), AskOverwriteShown(c.target));
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    EXPECT_FALSE(state.document.tableChanged) << "saved";
    // Holds for OTHER.COM too: the save replaces the remembered look at the file, so a second save
    // to it would not report this program's own write.
    EXPECT_FALSE(ChangedOnDisk(state.document.imageFile)) << "the file written is the one seen";
  }
}

// --- the two questions -------------------------------------------------------

TEST_F(FileCommands, OverwriteAnswers) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    DialogEnd end;  // Entered: go ahead
    std::size_t asks;
  };
  constexpr DialogEnd kGo = DialogEnd::Entered, kStop = DialogEnd::Cancelled;
  const std::vector<Case> cases = {
      {"the break", {testing::BreakKey()}, DialogEnd::Broken, 1},
      {"another letter, then the break: no second question after it",
       {K('x'), testing::BreakKey()},
       DialogEnd::Broken,
       2},
      {"Enter", kEnter, kStop, 1},
      {"Y", {K('Y')}, kGo, 1},
      {"y", {K('y')}, kGo, 1},
      {"J", {K('J')}, kGo, 1},
      {"j", {K('j')}, kGo, 1},
      {"1", {K('1')}, kGo, 1},
      {"N", {K('N')}, kStop, 1},
      {"n", {K('n')}, kStop, 1},
      {"0", {K('0')}, kStop, 1},
      {"Esc", kEsc, kStop, 1},
      {"Ctrl-C", {K(keys::kCtrlC)}, kStop, 1},
      {"F3", {X(keys::kF3)}, kStop, 1},
      {"Del blanks the field", {X(keys::kDel)}, kStop, 1},
      {"Left keeps the default", {X(keys::kLeft)}, kStop, 1},
      {"a blank is the empty answer", {K(' ')}, kStop, 1},
      {"another letter asks again, then y", {K('x'), K('y')}, kGo, 2},
      {"a digit asks again, then Enter", {K('2'), K('q'), K(keys::kEnter)}, kStop, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Keys(c.keys);

    // Called directly with no OUT.COM on disk. It asks all the same, since looking for the file is
    // left to the commands.
    EXPECT_EQ(AskOverwrite(state, console, "OUT.COM"), c.end);

    // An answer that is neither yes nor no brings the same question again with its N restored, so
    // the expected list is one line repeated.
    EXPECT_EQ(Shown(), std::vector<std::string>(c.asks, AskOverwriteShown("OUT.COM")));
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
  }
}

// Only N goes on without saving; C and T go on once their save is written;
// Esc, Ctrl-C, F3 and Enter cancel the command that asked, with its message,
// and so does a save chosen there that is cancelled or fails.
TEST_F(FileCommands, UnsavedChangeAnswers) {
  struct Case {
    const char* name;
    bool changed;
    std::vector<Key> keys;
    std::vector<std::string> shown;
    const char* savedFile;  // nullptr: nothing saved
    DialogEnd end;          // Entered: the command that asked may go on
  };
  const std::string descShown = Input(kDescriptionPrompt, kSourceDescription, kL);
  const std::string cancelled = Message("Quit cancelled");
  constexpr DialogEnd kGo = DialogEnd::Entered, kStop = DialogEnd::Cancelled;
  const std::vector<Case> cases = {
      {"the break: no message, nothing saved",
       true,
       {testing::BreakKey()},
       {kChangedShown},
       nullptr,
       DialogEnd::Broken},
      {"c, then the break at the description",
       true,
       {K('c'), testing::BreakKey()},
       {kChangedShown, descShown},
       nullptr,
       DialogEnd::Broken},
      {"no changes: nothing asked", false, {}, {}, nullptr, kGo},
      {"Enter cancels", true, kEnter + kDismiss, {kChangedShown, cancelled}, nullptr, kStop},
      {"Esc cancels", true, kEsc + kDismiss, {kChangedShown, cancelled}, nullptr, kStop},
      {"Ctrl-C cancels",
       true,
       std::vector<Key>{K(keys::kCtrlC)} + kDismiss,
       {kChangedShown, cancelled},
       nullptr,
       kStop},
      {"F3 cancels",
       true,
       std::vector<Key>{X(keys::kF3)} + kDismiss,
       {kChangedShown, cancelled},
       nullptr,
       kStop},
      {"n saves nothing and goes on", true, {K('n')}, {kChangedShown}, nullptr, kGo},
      {"N saves nothing and goes on", true, {K('N')}, {kChangedShown}, nullptr, kGo},
      {"another letter asks again",
       true,
       {K('y'), K('N')},
       {kChangedShown, kChangedShown},
       nullptr,
       kGo},
      {"c saves to a COM file",
       true,
       std::vector<Key>{K('c')} + kEnter + Answer("OUT"),
       {kChangedShown, descShown, Input(kComPrompt, "SOURCE.COM", kComField)},
       "OUT.COM",
       kGo},
      {"T saves to a table file",
       true,
       std::vector<Key>{K('T')} + kEnter + Answer("OUT"),
       {kChangedShown, descShown, Input(kTablePrompt, "SOURCE", kTableField)},
       "OUT.TBL",
       kGo},
      {"c, then Esc at the description, stops the command",
       true,
       std::vector<Key>{K('c')} + kEsc + kDismiss,
       {kChangedShown, descShown, Message(kComCancelled)},
       nullptr,
       kStop},
      {"t, then Esc at the name, stops the command",
       true,
       std::vector<Key>{K('t')} + kEnter + kEsc + kDismiss,
       {kChangedShown, descShown, Input(kTablePrompt, "SOURCE", kTableField),
        Message("Save TABLE operation cancelled")},
       nullptr,
       kStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    state.document.tableChanged = c.changed;
    Keys(c.keys);

    // The message passed in is for a cancel at this question. When a chosen save is cancelled
    // instead, that save's own message is shown and "Quit cancelled" does not follow. The enum
    // needs its namespace here because plain Message is the transcript helper in this file.
    EXPECT_EQ(AskSaveChanges(state, console, configurator::Message::QuitCancelled), c.end);

    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(console.KeystrokesLeft(), 0u);
    EXPECT_EQ(state.document.tableChanged, c.changed && c.savedFile == nullptr);
    // SOURCE.COM is there from Reset, so a save makes two names. A temporary file left behind
    // would be counted as well.
    EXPECT_EQ(DirectoryNames(dir_.path()).size(), c.savedFile == nullptr ? 1u : 2u);
    if (c.savedFile != nullptr) {
      EXPECT_TRUE(fs::exists(c.savedFile));
    }
  }
}

// --- failed writes -----------------------------------------------------------

// Runs body in a child process and gives what it returned. With
// asUnprivileged, a child of root first becomes the user nobody, for whom a
// write-protected file is one. reason is set when the child could not run so.
std::string RunInChild(const std::function<std::string()>& body, bool asUnprivileged,
                       const std::function<void()>& prepare, std::string& reason) {
  int fds[2];
  if (pipe(fds) != 0) {
    reason = "no pipe";
    return {};
  }
  // The child gets a copy of the fixture's memory, so what the command does to console and state
  // there never reaches the parent. The directory is shared, though, and the parent can examine
  // the files afterwards.
  const pid_t pid = fork();
  if (pid < 0) {
    reason = "no fork";
    return {};
  }
  if (pid == 0) {
    close(fds[0]);
    std::string out;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. If the tests do not run as root, this is skipped and the child stays the same user.
    if (asUnprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      out = "SKIP cannot become the user nobody (uid 65534)";
    } else {
      // An exception must not leave this block, or it would unwind into the child's copy of the
      // test runner. It is sent back as text, which then fails the parent's comparison.
      try {
        prepare();
        out = body();
      } catch (const std::exception& e) {
        out = std::string("EXCEPTION ") + e.what();
      }
    }
    const char* data = out.data();
    std::size_t left = out.size();
    // A single write may take just part of the data, so the loop goes on from where it stopped and
    // gives up on an error.
    while (left > 0) {
      const ssize_t n = write(fds[1], data, left);
      if (n <= 0) break;
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    // Ends the child without running destructors or returning from the function. Otherwise it
    // would carry on with the tests and clean up the directory the parent is still using.
    _exit(0);
  }
  // The parent must close its own writing end before it reads. The loop below ends at end of file,
  // which does not come while a writing end is still open.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading, because a child with more output than the pipe holds would block
  // in write and never exit.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) reason = "child ended abnormally";
  if (out.rfind("SKIP ", 0) == 0) reason = out.substr(5);
  return out;
}

// What the user saw and what the record holds after a command, as text.
std::string Outcome(const SnapshotConsole& console, const ConfiguratorState& state) {
  // Checks made inside the child would not count in the parent's test result, so all that matters
  // is turned into one string for the parent to compare. Flags print as 0 or 1.
  std::ostringstream out;
  for (const std::string& line : Transcript(console.shots)) out << line << "\n";
  out << "fileName=[" << state.document.fileName << "] internalName=["
      << state.document.contents.internalName << "] tableChanged=" << state.document.tableChanged
      << " redraw=" << state.view.redraw;
  return out.str();
}

TEST_F(FileCommands, WriteProtectedTargets) {
  struct Case {
    const char* name;
    DialogEnd (*command)(ConfiguratorState&, Console&);
    const char* target;
    std::vector<Key> keys;
    std::vector<std::string> shownAfterName;
    const char* state;
  };
  const std::vector<Case> cases = {
      {"F6 asks nothing",
       SaveComCommand,
       "OUT.COM",
       kEnter + Answer("OUT") + kDismiss,
       {Message("Cannot open OUT.COM for output.")},
       "fileName=[OUT.COM] internalName=[OUT     ] tableChanged=1 redraw=0"},
      {"F8 asks first",
       SaveTableCommand,
       "OUT.TBL",
       kEnter + Answer("OUT") + std::vector<Key>{K('y')} + kDismiss,
       {AskOverwriteShown("OUT.TBL"), Message("Cannot open OUT.TBL for output.")},
       "fileName=[SOURCE.COM] internalName=[OUT     ] tableChanged=1 redraw=0"},
  };
  // F6 reports a write-protected target at once, without the overwrite question, and F8 asks first
  // and then fails to open it. In both rows tableChanged stays set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    WriteText(c.target, kOldBytes);
    // Root may write to a file in spite of these permissions, hence the child that gives up root.
    fs::permissions(c.target, fs::perms(0444));
    const bool isCom = c.command == SaveComCommand;
    std::string expected = Input(kDescriptionPrompt, kSourceDescription, kL) + "\n" +
                           Input(isCom ? kComPrompt : kTablePrompt, isCom ? "SOURCE.COM" : "SOURCE",
                                 isCom ? kComField : kTableField) +
                           "\n";
    for (const std::string& line : c.shownAfterName) expected += line + "\n";
    expected += c.state;

    std::string reason;
    const std::string outcome = RunInChild(
        [&] {
          c.command(state, console);
          return Outcome(console, state);
        },
        true, [&] { Keys(c.keys); }, reason);

    // Skipping leaves the whole test, so the rows after this one are not run either.
    if (!reason.empty()) GTEST_SKIP() << "write protection cannot be tried: " << reason;
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(ReadWhole(c.target), kOldBytes);
  }
}

// A write that fails part-way (here: the file size limit) reports the error,
// leaves the old file's bytes and no temporary file behind, and keeps the
// changes marked as unsaved.
TEST_F(FileCommands, FailedSaveLeavesTheOldFile) {
  struct Case {
    const char* name;
    DialogEnd (*command)(ConfiguratorState&, Console&);
    const char* target;
    std::string shownName;  // the name prompt as shown
    const char* state;
  };
  // The record ends up as after a successful save, with the same names and redraw set, except that
  // tableChanged stays on. The user is thus still asked about the changes later.
  const Case cases[] = {
      {"F6", SaveComCommand, "OUT.COM", Input(kComPrompt, "SOURCE.COM", kComField),
       "fileName=[] internalName=[OUT     ] tableChanged=1 redraw=1"},
      {"F8", SaveTableCommand, "OUT.TBL", Input(kTablePrompt, "SOURCE", kTableField),
       "fileName=[OUT     ] internalName=[OUT     ] tableChanged=1 redraw=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // At 40 bytes the old file fits under the limit of 64, while the image and the table file are
    // both far larger, so the write starts and then runs into the limit.
    const std::string old(40, 'o');
    WriteText(c.target, old);
    const std::string expected = Input(kDescriptionPrompt, kSourceDescription, kL) + "\n" +
                                 c.shownName + "\n" + AskOverwriteShown(c.target) + "\n" +
                                 Message(std::string("Error writing file ") + c.target) + "\n" +
                                 c.state;

    std::string reason;
    const std::string outcome = RunInChild(
        [&] {
          c.command(state, console);
          return Outcome(console, state);
        },
        false,
        [&] {
          Keys(kEnter + Answer("OUT") + std::vector<Key>{K('y')} + kDismiss);
          // By default this signal ends the process when the size limit is exceeded. When it is
          // ignored, the write returns an error instead, which is the path under test.
          signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{64, 64};
          // Set in the child alone, since a lowered hard limit could not be raised again without
          // privileges. It applies to files and not to the pipe that carries the outcome.
          setrlimit(RLIMIT_FSIZE, &limit);
        },
        reason);

    ASSERT_TRUE(reason.empty()) << reason;
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(ReadWhole(c.target), old);
    EXPECT_EQ(DirectoryNames(dir_.path()), (std::vector<std::string>{c.target, "SOURCE.COM"}));
  }
}

}  // namespace
}  // namespace vorn
