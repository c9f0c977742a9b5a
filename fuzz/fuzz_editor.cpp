// SPDX-License-Identifier: MIT
// The whole editor under a storm of keys: each input is one run of
// RunConfigurator on the scripted console, in a scratch folder that holds
// copies of the samples. The first byte chooses the start (the terminal's
// size, the code page, the name on the command line); then, one at each wait
// for a key, a byte says what the user does: any ordinary or extended key, a
// click or the wheel, a resize, a file name typed whole, the break. When the
// bytes run out the user quits (Esc out of each dialog, F3, N), and a run
// that will not end gets the break.
//
// At every wait the storm checks what must hold whatever was typed:
// - the grid, when shown, shows the document: row 1 its internal name,
//   flavour and description, the From and To rows the page shown, and the
//   cursor is on a cell of its row; in a dialog the cursor is inside the box;
// - no file changes but by the last answer of a save (the name, or yes to
//   the overwrite question), and the file written holds the document;
// - the change flag is clear only where the table is as a file holds it (as
//   last loaded or saved), or where a clear command left a clean table clean;
// - while the terminal is too small, the file a quit keeps the changes in is
//   named exactly when there are changes, and is not taken;
// and at the end: a break ends the run with 255 and the save of unsaved
// work (as vornedit's main makes it) holds the document exactly; an end
// with 0 leaves changes unsaved only after N to the question.
//
// The scratch folder (under /dev/shm where it exists, else $TMPDIR or /tmp)
// is made once per process, watched with inotify, put back only where an
// input changed it, and removed at exit. Names are typed without '/', so
// nothing is written outside it. VORN_STORM_COUNTER names a file whose first
// eight bytes count, across processes, the keys given.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_names.h"
#include "configurator/messages.h"
#include "configurator/shell.h"
#include "configurator/state.h"
#include "configurator/unsaved_work.h"
#include "console/keys.h"
#include "console/scripted.h"
#include "console/terminal.h"
#include "core/code_page.h"
#include "core/dos_names.h"
#include "core/filter_image.h"
#include "core/table.h"
#include "core/table_file.h"

namespace {

using namespace vorn;
using configurator::Message;
using configurator::Text;

int gHomeFolder = -1;  // the folder the process started in, open

// The fuzzer writes what it finds by the names it was given, which may be
// relative to the folder it started in.
[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::string shown;
  for (const char c : detail) {
    const auto code = static_cast<unsigned char>(c);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
    shown += code >= 0x20 && code < 0x7F ? std::string(1, c) : std::string(escaped);
  }
  std::fprintf(stderr, "storm: %s%s%s\n", what, shown.empty() ? "" : ": ", shown.c_str());
  if (gHomeFolder >= 0 && fchdir(gHomeFolder) != 0) std::perror("storm: fchdir");
  std::abort();
}

void Check(bool condition, const char* what, const std::string& detail = {}) {
  if (!condition) Fail(what, detail);
}

// ---------------------------------------------------------------------------
// The scratch folder.

struct Sample {
  const char* name;    // in the scratch folder
  const char* source;  // under the samples' folder
};
constexpr Sample kSamples[] = {
    {"GERMAN.COM", "fuzz_filter_image/GERMAN.COM"},
    {"GERMDRV.COM", "fuzz_filter_image/GERMDRV.COM"},
    {"lowercase.com", "fuzz_filter_image/lowercase.com"},
    {"overlap.com", "fuzz_filter_image/overlap.com"},
    {"short.com", "fuzz_filter_image/short.com"},
    {"OLDVER.COM", "fuzz_filter_image/6f81db189a14cfd8cb0d17e3a22bfee403ef0096"},
    {"GERMAN.TBL", "fuzz_table_file/GERMAN.TBL"},
    {"UPPER.TBL", "fuzz_table_file/UPPER.TBL"},
    {"badversion.tbl", "fuzz_table_file/badversion.tbl"},
    {"problems.tbl", "fuzz_table_file/problems.tbl"},
};

using Files = std::map<std::string, std::string>;  // "NAME" or "home/NAME" -> bytes

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(out.good(), "cannot write the scratch folder", path);
}

struct Scratch {
  std::string dir;
  std::string home;
  Files start;  // what every input starts with
  Files now;    // what the folders held when last looked at
  int watch = -1;
  int folder = -1;     // dir, open: each run works in it
  bool dirty = false;  // an input changed something
};

Scratch* gScratch = nullptr;

void RemoveScratch() {
  if (gScratch == nullptr || gScratch->dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(gScratch->dir, ignored);
  gScratch->dir.clear();
}

// Regular files of one folder, by the name given them in Files.
void ListFolder(const std::string& folder, const std::string& prefix, Files& files) {
  DIR* d = opendir(folder.c_str());
  Check(d != nullptr, "cannot list the scratch folder", folder);
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (prefix.empty() && name == "home") continue;
      Fail("a folder appeared", path);
    }
    files[prefix + name] = ReadWhole(path);
  }
  closedir(d);
}

Files LookAtFolders(const Scratch& scratch) {
  Files files;
  ListFolder(scratch.dir, "", files);
  ListFolder(scratch.home, "home/", files);
  return files;
}

// Whether anything changed in the folders since the last call.
bool FoldersTouched(const Scratch& scratch) {
  alignas(inotify_event) char buffer[4096];
  bool touched = false;
  while (read(scratch.watch, buffer, sizeof buffer) > 0) touched = true;
  return touched;
}

std::string ScratchParent() {
  struct stat st;
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// A process that crashed left its scratch folder behind: the next one
// removes it (the folder's name holds the process id).
void RemoveStaleScratch(const std::string& parent) {
  DIR* d = opendir(parent.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    constexpr std::string_view kPrefix = "vorn-storm-";
    if (name.rfind(kPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
    if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(parent + "/" + name, ignored);
  }
  closedir(d);
}

void MakeScratch(Scratch& scratch) {
  for (const Sample& sample : kSamples) {
    const std::string bytes = ReadWhole(std::string(VORN_STORM_SAMPLES) + "/" + sample.source);
    Check(!bytes.empty(), "a sample is missing", sample.source);
    scratch.start[sample.name] = bytes;
  }
  const std::string parent = ScratchParent();
  RemoveStaleScratch(parent);
  std::string pattern = parent + "/vorn-storm-" + std::to_string(getpid()) + "-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder", pattern);
  scratch.dir = pattern;
  scratch.home = scratch.dir + "/home";
  Check(mkdir(scratch.home.c_str(), 0700) == 0, "cannot make the home folder");
  for (const auto& [name, bytes] : scratch.start) WriteWhole(scratch.dir + "/" + name, bytes);
  scratch.now = scratch.start;
  scratch.folder = open(scratch.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  gHomeFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(scratch.folder >= 0 && gHomeFolder >= 0, "cannot open the folders");
  setenv("HOME", scratch.home.c_str(), 1);
  scratch.watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  Check(scratch.watch >= 0, "no inotify");
  constexpr std::uint32_t kChanges =
      IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB;
  Check(inotify_add_watch(scratch.watch, scratch.dir.c_str(), kChanges) >= 0 &&
            inotify_add_watch(scratch.watch, scratch.home.c_str(), kChanges) >= 0,
        "cannot watch the scratch folder");
}

// Back to the start, touching only what the last input changed.
void ResetScratch(Scratch& scratch) {
  if (FoldersTouched(scratch)) scratch.dirty = true;
  if (!scratch.dirty) return;
  const Files found = LookAtFolders(scratch);
  for (const auto& [name, bytes] : found) {
    const auto start = scratch.start.find(name);
    if (start == scratch.start.end()) {
      std::remove((scratch.dir + "/" + name).c_str());
    } else if (start->second != bytes) {
      WriteWhole(scratch.dir + "/" + name, start->second);
    }
  }
  for (const auto& [name, bytes] : scratch.start) {
    if (found.find(name) == found.end()) WriteWhole(scratch.dir + "/" + name, bytes);
  }
  FoldersTouched(scratch);
  scratch.now = scratch.start;
  scratch.dirty = false;
}

// ---------------------------------------------------------------------------
// What the user does.

constexpr std::uint8_t kExtendedKeys[32] = {
    keys::kF1,
    keys::kF2,
    keys::kF3,
    keys::kF4,
    keys::kF5,
    keys::kF6,
    keys::kF7,
    keys::kF8,
    keys::kF9,
    keys::kF10,
    keys::kHome,
    keys::kUp,
    keys::kPgUp,
    keys::kLeft,
    keys::kRight,
    keys::kEnd,
    keys::kDown,
    keys::kPgDn,
    keys::kIns,
    keys::kDel,
    keys::kShiftF1,
    keys::kShiftF5,
    keys::kShiftF10,
    keys::kCtrlLeft,
    keys::kCtrlRight,
    keys::kCtrlEnd,
    keys::kCtrlHome,
    keys::kUnknown,
    0x01,
    0x10,
    0x85,
    0x86,
};

// Names typed whole at a prompt (or into the grid): the samples as they are
// and in other cases, new names, wildcard patterns, names that cannot be
// opened, and names with characters beyond ASCII.
constexpr const char* kNames[40] = {
    "GERMAN.COM",  "german.com",
    "GERMAN",      "GERMDRV",
    "GERMDRV.COM", "lowercase.com",
    "LOWERCASE",   "short.com",
    "overlap",     "OLDVER",
    "GERMAN.TBL",  "german",
    "UPPER",       "upper.tbl",
    "problems",    "badversion",
    "NEW",         "NEW.COM",
    "new.tbl",     "OUT",
    "*",           "*.*",
    "*.COM",       "G*",
    "?????.TBL",   "missing.com",
    "x.y.z",       ".",
    "home",        "A B.COM",
    "\x84.COM",    "\xFE.COM",
    "NEW.save",    "GERMAN.COM.save",
    "a\\b",        "CON",
    "FILTER",      "new",
    "out.tbl",     "\x8E",
};

constexpr KeyValue kAnswers[31] = {
    KeyValue::Character(keys::kEnter), KeyValue::Character(keys::kEnter),
    KeyValue::Character(keys::kEnter), KeyValue::Character(keys::kEnter),
    KeyValue::Character(keys::kEsc),   KeyValue::Character(keys::kEsc),
    KeyValue::Character('y'),          KeyValue::Character('Y'),
    KeyValue::Character('n'),          KeyValue::Character('N'),
    KeyValue::Character('c'),          KeyValue::Character('C'),
    KeyValue::Character('t'),          KeyValue::Character('T'),
    KeyValue::Character('j'),          KeyValue::Character('1'),
    KeyValue::Character('0'),          KeyValue::Character(' '),
    KeyValue::Extended(keys::kF3),     KeyValue::Extended(keys::kF4),
    KeyValue::Extended(keys::kF5),     KeyValue::Extended(keys::kF6),
    KeyValue::Extended(keys::kF7),     KeyValue::Extended(keys::kF8),
    KeyValue::Extended(keys::kF9),     KeyValue::Extended(keys::kF10),
    KeyValue::Extended(keys::kF1),     KeyValue::Extended(keys::kF2),
    KeyValue::Character(keys::kCtrlC), KeyValue::Character(keys::kBackspace),
    KeyValue::Character(keys::kTab),
};

struct Size {
  int cols, rows;
};
constexpr Size kSizes[8] = {{80, 25}, {80, 24},  {79, 24}, {80, 23},
                            {40, 12}, {100, 30}, {80, 25}, {80, 24}};

constexpr const char* kArguments[8] = {nullptr,         "GERMAN.COM", "GERMDRV.COM", "german",
                                       "lowercase.com", "short.com",  "missing",     "OLDVER.COM"};

// ---------------------------------------------------------------------------
// Reading the screen.

constexpr int kBandTop = 11;
constexpr int kBandBottom = 20;
constexpr std::uint8_t kVertical = 0xB3;

// The screen's rows as text, row r at [r - 1], as they stand at a wait.
using Rows = std::array<std::string_view, 25>;

Rows TakeRows(const Screen& screen) {
  Rows rows{};
  for (int row = 1; row <= std::min(screen.Rows(), 25); ++row)
    rows[static_cast<std::size_t>(row - 1)] = screen.RowView(row);
  return rows;
}

bool BandBlank(const Rows& rows) {
  for (int row = kBandTop; row <= kBandBottom; ++row) {
    if (rows[static_cast<std::size_t>(row - 1)].find_first_not_of(' ') != std::string_view::npos)
      return false;
  }
  return true;
}

// The text of the band's box: its rows from column 3, those of a wrapped
// prompt (74 characters each) joined, the last up to the box's right side.
std::string BoxText(const Screen& screen) {
  int last = 0;
  for (int row = kBandTop; row <= kBandBottom; ++row) {
    if (screen.Cell(1, row) == kVertical) last = row;
  }
  std::string text;
  for (int row = kBandTop; row <= last; ++row) {
    if (screen.Cell(1, row) != kVertical) continue;
    for (int col = 3; col <= screen.Cols() && !screen.FrameCell(col, row); ++col) {
      if (row < last && col > 76) break;
      text.push_back(static_cast<char>(screen.Cell(col, row)));
    }
  }
  return text;
}

enum class Prompt {
  None,         // the grid, or nothing to answer
  ComName,      // F6's name
  TableName,    // F7's or F8's name
  Overwrite,    // the overwrite question
  SaveChanges,  // the unsaved-change question
  Description,  // F6's or F8's description
  Other,
};

bool StartsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

// The prompt stands first in the box, the field after it: what is typed
// there is never taken for a prompt.
Prompt PromptShown(const Screen& screen) {
  const std::string text = BoxText(screen);
  if (text.empty()) return Prompt::None;
  // "File NAME already exists. Continue? (y/n)", a blank, the one cell (a
  // long question is wrapped, its box as wide as its widest row).
  constexpr std::string_view kOverwriteEnd = " already exists. Continue? (y/n)";
  std::string_view shown = text;
  shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
  const auto endsWith = [](std::string_view t, std::string_view end) {
    return t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
  };
  if (StartsWith(text, "File ") && (endsWith(shown, kOverwriteEnd) ||
                                    (shown.size() > 2 && shown[shown.size() - 2] == ' ' &&
                                     endsWith(shown.substr(0, shown.size() - 2), kOverwriteEnd))))
    return Prompt::Overwrite;
  if (StartsWith(text, Text(Message::SaveChangesQuestion))) return Prompt::SaveChanges;
  if (StartsWith(text, Text(Message::SaveComNamePrompt))) return Prompt::ComName;
  if (StartsWith(text, Text(Message::TableNamePrompt))) return Prompt::TableName;
  if (StartsWith(text, Text(Message::DescriptionPrompt))) return Prompt::Description;
  return Prompt::Other;
}

// ---------------------------------------------------------------------------
// The grid as it must show.

constexpr int kFirstGridColumn = 8;
constexpr int kEntriesShown = 18;

// The three cells of each value in the decimal, hex and character rows.
struct EntryCells {
  std::array<std::array<std::array<char, 3>, 256>, 3> cells{};
  EntryCells() {
    for (int v = 0; v < 256; ++v) {
      const auto value = static_cast<std::uint8_t>(v);
      const std::string decimal = std::to_string(v);
      const std::string shown[3] = {std::string(3 - decimal.size(), ' ') + decimal,
                                    "x" + HexByte(value), std::string("  ") + static_cast<char>(v)};
      for (int kind = 0; kind < 3; ++kind) {
        for (int i = 0; i < 3; ++i)
          cells[static_cast<std::size_t>(kind)][value][static_cast<std::size_t>(i)] =
              shown[kind][static_cast<std::size_t>(i)];
      }
    }
  }
};
const EntryCells& Cells() {
  static const EntryCells cells;
  return cells;
}

enum GridRowKind { kDecimalCells = 0, kHexCells = 1, kCharacterCells = 2 };

// Cells 8 to 78 of one of the six grid rows for the page from entry first:
// three columns an entry, one blank between.
void ExpectGridRow(const Rows& rows, int row, int first, const TranslationTable* table,
                   GridRowKind kind) {
  constexpr int kSpan = 4 * kEntriesShown - 1;
  std::array<char, kSpan> expected;
  expected.fill(' ');
  for (int s = 0; s < kEntriesShown; ++s) {
    const auto entry = static_cast<std::uint8_t>(first + s);
    const std::uint8_t value = table != nullptr ? (*table)[entry] : entry;
    const auto& cells = Cells().cells[static_cast<std::size_t>(kind)][value];
    std::copy(cells.begin(), cells.end(), expected.begin() + 4 * s);
  }
  const std::string_view text = rows[static_cast<std::size_t>(row - 1)];
  if (text.compare(kFirstGridColumn - 1, kSpan, std::string_view(expected.data(), kSpan)) != 0)
    Fail("the grid does not show the document",
         "row " + std::to_string(row) + ": shows '" +
             std::string(text.substr(kFirstGridColumn - 1, kSpan)) + "', the document '" +
             std::string(expected.data(), kSpan) + "'");
}

void ExpectHeader(const Rows& rows, const Document& document) {
  // The header's words around the name, looked up once.
  static const std::array<std::string, 2> kHeads = {Text(Message::FilterHeader, "\x01"),
                                                    Text(Message::ResidentHeader, "\x01")};
  const std::string& head = kHeads[document.image.flavour == Flavour::Filter ? 0 : 1];
  const std::size_t name = head.find('\x01');
  std::array<char, 80> row;
  row.fill(' ');
  std::size_t at = 2;
  const auto put = [&](std::string_view part) {
    for (const char c : part) {
      if (at < row.size()) row[at++] = c;
    }
  };
  put(std::string_view(head).substr(0, name));
  put(document.contents.internalName);
  put(std::string_view(head).substr(name + 1));
  std::string_view description = document.contents.description;
  const std::size_t last = description.find_last_not_of(' ');
  description = description.substr(0, last == std::string_view::npos ? 0 : last + 1);
  if (description.size() > 78) description.remove_prefix(description.size() - 78);
  std::copy(description.begin(), description.end(), row.begin() + 78 - description.size());
  const std::string_view expected(row.data(), row.size());
  if (rows[0].compare(0, expected.size(), expected) != 0)
    Fail("row 1 does not show the document's names and description",
         "shows '" + std::string(rows[0].substr(0, 80)) + "', the document '" +
             std::string(expected) + "'");
}

void ExpectGrid(const Screen& screen, const Rows& rows, const ConfiguratorState& state) {
  const View& view = state.view;
  Check(view.firstPos >= 1 && view.firstPos <= 4 * (256 - kEntriesShown) + 1 &&
            view.firstPos % 4 == 1,
        "the page starts between entries", std::to_string(view.firstPos));
  const int first = (view.firstPos - 1) / 4;
  const TranslationTable& table = state.document.contents.table;
  ExpectHeader(rows, state.document);
  ExpectGridRow(rows, 3, first, nullptr, kDecimalCells);
  ExpectGridRow(rows, 4, first, nullptr, kHexCells);
  ExpectGridRow(rows, 5, first, nullptr, kCharacterCells);
  ExpectGridRow(rows, 7, first, &table, kCharacterCells);
  ExpectGridRow(rows, 8, first, &table, kHexCells);
  ExpectGridRow(rows, 9, first, &table, kDecimalCells);

  const int k = view.cursorPos % 4;
  const bool onCell = (view.cursorRow == 1 && k == 3) || (view.cursorRow == 2 && k >= 2) ||
                      (view.cursorRow == 3 && k >= 1);
  Check(onCell, "the cursor is between the cells of its row",
        std::to_string(view.cursorPos) + " in row " + std::to_string(view.cursorRow));
  Check(view.cursorPos >= view.firstPos && view.cursorPos <= view.firstPos + 70,
        "the cursor is off the page");
  Check(screen.CursorRow() == view.cursorRow + 6 &&
            screen.CursorCol() == view.cursorPos - view.firstPos + kFirstGridColumn,
        "the cursor is not where the grid has it");
  Check(screen.CursorShape() == state.console.savedCursorShape, "the grid's cursor is not shown");
}

// The overview: the title on row 1, and each entry's To glyph in its cell
// of the chart (rows 4 to 19, four columns an entry from column 9), marked
// where it differs from the identity; the cursor on an entry's cell.
bool OverviewShown(const Rows& rows) {
  static const std::string kTitle = "  " + Text(Message::OverviewTitle);
  return rows[0].compare(0, kTitle.size(), kTitle) == 0;
}

void ExpectOverview(const Screen& screen, const Rows& rows, const ConfiguratorState& state) {
  constexpr int kFirstRow = 4;
  constexpr int kFirstGlyph = 9;
  const TranslationTable& table = state.document.contents.table;
  for (int entry = 0; entry < 256; ++entry) {
    const int row = kFirstRow + entry / 16;
    const int col = kFirstGlyph + 4 * (entry % 16);
    const auto value = table[static_cast<std::size_t>(entry)];
    if (static_cast<std::uint8_t>(
            rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)]) != value)
      Fail("the overview does not show the document", "entry " + std::to_string(entry));
    if (screen.MarkedCell(col, row) != (value != entry))
      Fail("the overview marks the wrong entries", "entry " + std::to_string(entry));
  }
  const int row = screen.CursorRow() - kFirstRow;
  const int col = screen.CursorCol() - kFirstGlyph;
  Check(row >= 0 && row < 16 && col >= 0 && col < 64 && col % 4 == 0,
        "the overview's cursor is off the chart's cells",
        std::to_string(screen.CursorCol()) + "," + std::to_string(screen.CursorRow()));
}

// In a dialog, the cursor is inside a box of the band: on a row of it, with
// the box's side to its left and to its right.
void ExpectCursorInBox(const Screen& screen) {
  const int row = screen.CursorRow();
  const int col = screen.CursorCol();
  Check(row > kBandTop && row < kBandBottom, "the cursor is outside the dialog's rows",
        std::to_string(col) + "," + std::to_string(row));
  Check(!screen.FrameCell(col, row), "the cursor is on the dialog's frame");
  bool left = false;
  for (int c = col - 1; c >= 1 && !left; --c) left = screen.FrameCell(c, row);
  bool right = false;
  for (int c = col + 1; c <= screen.Cols() && !right; ++c) right = screen.FrameCell(c, row);
  Check(left && right, "the cursor is outside the dialog's box",
        std::to_string(col) + "," + std::to_string(row));
}

// ---------------------------------------------------------------------------
// The files as they must be.

// The image bytes a COM save of the document writes.
std::string ComBytes(const Document& document) {
  FilterImage image = document.image;
  if (!PatchFilterImage(image, document.contents)) return {};
  return std::string(image.bytes.begin(), image.bytes.begin() + image.length);
}

std::string TableBytes(const Document& document) {
  return FormatTableFile(document.contents.table, document.contents.description,
                         document.image.descriptionLength);
}

// Whether a file, read as a COM image or as a table file (F7 reads any file
// as one), holds table.
bool FileHoldsTable(const std::string& bytes, std::uint8_t length, const TranslationTable& table) {
  FilterImage image;
  ImageContents contents;
  if (ParseFilterImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image, contents) ==
          ImageReadResult::ImageLoaded &&
      contents.table == table)
    return true;
  const TableFileRead read = ParseTableFile(
      bytes, length, [](TableFileProblem, std::string_view) { return ProblemAnswer::GoOn; });
  return read.contents && read.contents->table == table;
}

// What each wait saw, for the checks at the next.
struct Step {
  Prompt prompt = Prompt::None;
  bool grid = false;
  bool tableChanged = false;
  TranslationTable table{};
  KeyValue given{};  // the key given at this wait
};

// ---------------------------------------------------------------------------
// One run.

// VORN_STORM_TRACE set: each wait, what it showed and the key given.
const bool gTrace = std::getenv("VORN_STORM_TRACE") != nullptr;
std::uint64_t* gCounter = nullptr;  // shared by every process of a long run
std::uint64_t gKeys = 0;
std::chrono::steady_clock::time_point gStart;

class Storm {
 public:
  Storm(Scratch& scratch, const std::uint8_t* data, std::size_t size, ScriptedConsole& console,
        ConfiguratorState& state)
      : scratch_(scratch), data_(data), size_(size), console_(console), state_(state) {}

  void OnWait();
  void AtEnd(EditorExitCode code);

 private:
  std::optional<std::uint8_t> Byte() {
    if (at_ >= size_) return std::nullopt;
    return data_[at_++];
  }
  KeyValue NextKey();
  KeyValue WindDown();
  void CheckFiles(const Step& before);
  void CheckFlag(const Step& before);
  void CheckNotice();
  bool IsSaveAnswer(const Step& before) const;

  Scratch& scratch_;
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 1;  // byte 0 chose the start
  ScriptedConsole& console_;
  ConfiguratorState& state_;
  std::deque<KeyValue> typing_;  // the rest of a name being typed
  Step before_;                  // the last wait
  bool first_ = true;
  // The tables a clear flag may stand for: the table as last loaded or
  // saved, and the cleared table a clear made of a clean one (also where the
  // save was answered inside the clear's own question, so that undo goes
  // back from the one to the other with the flag clear).
  std::vector<TranslationTable> clean_;
  Prompt lastName_ = Prompt::None;         // the last name prompt of the save under way
  int windDown_ = 0;
  bool gaveBreak_ = false;

 public:
  bool GaveBreak() const { return gaveBreak_; }
};

KeyValue Storm::NextKey() {
  if (!typing_.empty()) {
    const KeyValue key = typing_.front();
    typing_.pop_front();
    return key;
  }
  const std::optional<std::uint8_t> b = Byte();
  if (!b) return WindDown();
  if (*b < 0x80) {
    // NUL is what a terminal gives for Ctrl-@, an extended key with no meaning.
    return *b == 0 ? KeyValue::Extended(keys::kUnknown) : KeyValue::Character(*b);
  }
  if (*b < 0xA0) return KeyValue::Extended(kExtendedKeys[*b - 0x80]);
  if (*b < 0xA8) return KeyValue::Character(static_cast<std::uint8_t>(0x80 | Byte().value_or(0)));
  if (*b < 0xB0) {
    const int col = 1 + Byte().value_or(0) % 82;
    const int row = 1 + Byte().value_or(0) % 26;
    constexpr MouseKind kKinds[4] = {MouseKind::Click, MouseKind::Click, MouseKind::WheelUp,
                                     MouseKind::WheelDown};
    return KeyValue::Mouse({kKinds[*b & 3], col, row});
  }
  if (*b < 0xB8) {
    const Size size = kSizes[*b & 7];
    console_.Resize(size.cols, size.rows);
    return NextKey();
  }
  if (*b < 0xE0) {
    for (const char c : std::string_view(kNames[*b - 0xB8]))
      typing_.push_back(KeyValue::Character(static_cast<std::uint8_t>(c)));
    return NextKey();
  }
  if (*b == 0xE0) return KeyValue::Break();
  return kAnswers[*b - 0xE1];
}

// The bytes are spent: out of each dialog, F3, N to the question; a run
// that has not ended after that many keys gets the break.
KeyValue Storm::WindDown() {
  if (++windDown_ > 64) return KeyValue::Break();
  if (console_.TooSmall()) console_.Resize(80, 25);
  if (BandBlank(TakeRows(console_.screen()))) return KeyValue::Extended(keys::kF3);
  if (PromptShown(console_.screen()) == Prompt::SaveChanges) return KeyValue::Character('N');
  return KeyValue::Character(keys::kEsc);
}

bool Storm::IsSaveAnswer(const Step& before) const {
  const KeyValue& key = before.given;
  if (key.kind == KeyValue::Kind::Break || key.kind == KeyValue::Kind::Mouse) return false;
  if (before.prompt == Prompt::Overwrite) {
    return key.kind == KeyValue::Kind::Character &&
           std::string_view("yYjJ1").find(static_cast<char>(key.code)) != std::string_view::npos;
  }
  if (before.prompt != Prompt::ComName && before.prompt != Prompt::TableName) return false;
  return !(key.IsCharacter(keys::kEsc) || key.IsCharacter(keys::kCtrlC) ||
           key.IsExtended(keys::kF3));
}

// A file changed since the last wait: it must be the one a save just wrote,
// and hold the document.
void Storm::CheckFiles(const Step& before) {
  if (!FoldersTouched(scratch_)) return;
  scratch_.dirty = true;
  const Files found = LookAtFolders(scratch_);
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : found) {
    const auto was = scratch_.now.find(name);
    if (was == scratch_.now.end() || was->second != bytes) changed.push_back(name);
  }
  for (const auto& [name, bytes] : scratch_.now) {
    Check(found.find(name) != found.end(), "a file was removed", name);
  }
  if (changed.empty()) return;  // written again as it was
  Check(changed.size() == 1, "more than one file changed", changed.front() + ", " + changed.back());
  const std::string& name = changed.front();
  Check(IsSaveAnswer(before), "a file changed though no save was answered", name);
  const bool existed = scratch_.now.find(name) != scratch_.now.end();
  Check(!existed || before.prompt == Prompt::Overwrite, "a file was overwritten without asking",
        name);
  const Prompt kind = before.prompt == Prompt::Overwrite ? lastName_ : before.prompt;
  const std::string& bytes = found.at(name);
  const Document& document = state_.document;
  bool holds = bytes == (kind == Prompt::ComName ? ComBytes(document) : TableBytes(document));
  // A clear after the save of its question shows the cleared table by now:
  // the file holds the table of the wait before.
  bool clearedSince = false;
  if (!holds) {
    holds = FileHoldsTable(bytes, document.image.descriptionLength, before.table) &&
            (document.contents.table == IdentityTable() ||
             document.contents.table == TranslationTable{});
    clearedSince = holds;
  }
  if (!holds) {
    const std::string expected =
        kind == Prompt::ComName ? ComBytes(document) : TableBytes(document);
    std::size_t at = 0;
    while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
    Fail("the file a save wrote does not hold the document",
         name + ": from byte " + std::to_string(at) + " it has '" + bytes.substr(at, 40) +
             "', the document '" + expected.substr(at, 40) + "'");
  }
  Check(!document.tableChanged, "a save was written and the change flag stays set", name);
  clean_.assign(1, clearedSince ? before.table : document.contents.table);
  if (clearedSince) clean_.push_back(document.contents.table);
  scratch_.now = found;
}

// The flag is clear: the table is as a file holds it, or a clear command
// made a clean table the cleared one.
void Storm::CheckFlag(const Step& before) {
  const Document& document = state_.document;
  if (!document.fileLoaded || document.tableChanged) return;
  const TranslationTable& table = document.contents.table;
  if (std::find(clean_.begin(), clean_.end(), table) != clean_.end()) return;
  const std::string& name = document.contents.internalName;
  const bool cleared = (table == TranslationTable{} && name == Text(Message::ZeroTableName)) ||
                       (table == IdentityTable() && name == Text(Message::IdentityTableName));
  if (cleared && !before.tableChanged && !first_) {
    clean_.push_back(table);
    return;
  }
  // The COM file last loaded or written.
  const std::uint8_t length = document.image.descriptionLength;
  const auto image = scratch_.now.find(document.imageFile.hostName);
  if (image != scratch_.now.end() && FileHoldsTable(image->second, length, table)) {
    clean_.assign(1, table);
    return;
  }
  // The table file last loaded or written: its name (as the program shows
  // it) before the first dot is the document's file name.
  std::string_view fileName = document.fileName;
  fileName = fileName.substr(0, fileName.find_last_not_of(' ') + 1);
  for (const auto& [file, bytes] : scratch_.now) {
    const std::string shown = ShownFileName(state_.codePage, file);
    if (SameNameIgnoringCase(std::string_view(shown).substr(0, shown.find('.')), fileName) &&
        FileHoldsTable(bytes, length, table)) {
      clean_.assign(1, table);
      return;
    }
  }
  Fail("the change flag is clear, but the table is not the one last loaded or saved",
       document.fileName);
}

// The notice of a terminal too small names the file a quit would keep the
// changes in: one not taken, exactly when there are changes.
void Storm::CheckNotice() {
  const int cols = console_.TerminalCols();
  const int rows = console_.TerminalRows();
  const std::string notice =
      console_.TooSmallText(cols, rows, kSmallestTerminalCols, kSmallestTerminalRows);
  const std::string head =
      Text(Message::TooSmallNotice, std::to_string(cols) + "x" + std::to_string(rows),
           std::to_string(kSmallestTerminalCols) + "x" + std::to_string(kSmallestTerminalRows));
  const std::string end = Text(Message::TooSmallEnd);
  Check(notice.size() >= head.size() + end.size() && notice.rfind(head, 0) == 0 &&
            notice.compare(notice.size() - end.size(), end.size(), end) == 0,
        "the too-small notice is not the program's", notice);
  const std::string keeps = notice.substr(head.size(), notice.size() - head.size() - end.size());
  const Document& document = state_.document;
  if (!document.tableChanged || document.imageFile.hostName.empty()) {
    Check(keeps.empty(), "the notice offers to keep changes there are none of", notice);
    return;
  }
  const std::string lead = Text(Message::TooSmallKeeps, "");
  Check(keeps.size() > lead.size() && keeps.rfind(lead, 0) == 0,
        "the notice does not say where the changes would go", notice);
  struct stat st;
  Check(lstat(keeps.substr(lead.size()).c_str(), &st) != 0, "the notice names a file that is taken",
        notice);
}

void Storm::OnWait() {
  const Screen& screen = console_.screen();
  Step now;
  now.tableChanged = state_.document.tableChanged;
  now.table = state_.document.contents.table;
  if (!first_) CheckFiles(before_);
  const Rows rows = TakeRows(screen);
  const bool overview = state_.document.fileLoaded && OverviewShown(rows);
  now.grid = !overview && BandBlank(rows);
  if (overview) {
    ExpectOverview(screen, rows, state_);
  } else if (now.grid) {
    Check(state_.document.fileLoaded, "a wait with nothing shown");
    ExpectGrid(screen, rows, state_);
  } else {
    now.prompt = PromptShown(screen);
    if (screen.CursorShape() != CursorShape::Hidden) ExpectCursorInBox(screen);
  }
  if (now.prompt == Prompt::ComName || now.prompt == Prompt::TableName) lastName_ = now.prompt;
  if (!first_) CheckFlag(before_);
  if (console_.TooSmall()) CheckNotice();

  KeyValue key = NextKey();
  // No name typed into a dialog holds a folder: nothing is written outside
  // the scratch folder.
  if (!now.grid && key.IsCharacter('/')) key = KeyValue::Character('_');
  switch (key.kind) {
    case KeyValue::Kind::Character:
      console_.Press(key.code);
      break;
    case KeyValue::Kind::Extended:
      console_.PressExtended(key.code);
      break;
    case KeyValue::Kind::Mouse:
      console_.PressMouse(key.mouse);
      break;
    case KeyValue::Kind::Break:
      console_.PressBreak();
      break;
  }
  if (key.kind == KeyValue::Kind::Break || (console_.TooSmall() && QuitsTooSmallTerminal(key)))
    gaveBreak_ = true;
  now.given = key;
  if (gTrace)
    std::fprintf(stderr, "storm: wait %s%s prompt %d, changed %d, gives kind %d code %d\n",
                 overview   ? "overview"
                 : now.grid ? "grid"
                            : "dialog",
                 console_.TooSmall() ? " (too small)" : "", static_cast<int>(now.prompt),
                 now.tableChanged ? 1 : 0, static_cast<int>(key.kind), key.code);
  ++gKeys;
  before_ = now;
  first_ = false;
}

void Storm::AtEnd(EditorExitCode code) {
  if (!first_) CheckFiles(before_);
  const Document& document = state_.document;
  if (gaveBreak_) {
    Check(code == EditorExitCode::Break, "the break did not end the run with 255", std::to_string(static_cast<int>(code)));
  } else if (code == EditorExitCode::Cancelled) {
    Check(!document.fileLoaded, "exit 1 with a file loaded");
  } else {
    Check(code == EditorExitCode::Quit, "an end with an unknown code", std::to_string(static_cast<int>(code)));
    Check(!document.tableChanged ||
              (before_.prompt == Prompt::SaveChanges &&
               (before_.given.IsCharacter('n') || before_.given.IsCharacter('N'))),
          "the run quit with unsaved changes not declined");
  }
  if (code != EditorExitCode::Break || !document.tableChanged) return;
  // As vornedit's main does after a break.
  const UnsavedWorkSave kept = SaveUnsavedWork(document, HomeDirectory());
  Check(kept.written, "the unsaved work was not saved", kept.path + ": " + kept.reason);
  FoldersTouched(scratch_);
  scratch_.dirty = true;
  const Files found = LookAtFolders(scratch_);
  std::string relative = kept.path;
  if (relative.rfind(scratch_.dir + "/", 0) == 0) relative.erase(0, scratch_.dir.size() + 1);
  Check(scratch_.now.find(relative) == scratch_.now.end(),
        "the save of unsaved work overwrote a file", relative);
  Check(found.size() == scratch_.now.size() + 1 && found.count(relative) == 1,
        "the save of unsaved work is not the one new file", relative);
  Check(found.at(relative) == ComBytes(document),
        "the save of unsaved work does not hold the document", relative);
}

void PrintSpeed() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
  std::fprintf(stderr, "storm: %llu keys in %.1f s, %.0f keys a second\n",
               static_cast<unsigned long long>(gKeys), seconds,
               seconds > 0 ? static_cast<double>(gKeys) / seconds : 0.0);
}

void AtProcessEnd() {
  PrintSpeed();
  RemoveScratch();
}

std::optional<CodePage> gPage850;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static Scratch scratch;
  gScratch = &scratch;
  MakeScratch(scratch);
  std::atexit(AtProcessEnd);
  gPage850 = LoadCodePage(850);
  if (const char* counter = std::getenv("VORN_STORM_COUNTER")) {
    const int fd = open(counter, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    Check(fd >= 0 && ftruncate(fd, sizeof(std::uint64_t)) == 0, "cannot open the key counter",
          counter);
    void* shared = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    Check(shared != MAP_FAILED, "cannot map the key counter", counter);
    gCounter = static_cast<std::uint64_t*>(shared);
    close(fd);
  }
  gStart = std::chrono::steady_clock::now();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Scratch& scratch = *gScratch;
  ResetScratch(scratch);
  const std::uint8_t start = data[0];
  constexpr Size kStartSizes[4] = {{80, 25}, {80, 24}, {100, 30}, {60, 20}};
  const Size terminal = kStartSizes[start & 3];
  // The Screen is never smaller than the text screen, as a terminal's.
  const ScreenSize model = ScreenSizeAtStart(terminal.cols, terminal.rows);
  ScriptedConsole console(model.cols, model.rows);
  console.Resize(terminal.cols, terminal.rows);
  ConfiguratorState state;
  // Code page 850 for everything, or for the From row alone (a table
  // between two pages).
  if ((start & 0x20) != 0 && gPage850) state.codePage = *gPage850;
  if ((start & 0x40) != 0 && gPage850) state.fromCodePage = *gPage850;
  std::vector<std::string> args;
  if (const char* argument = kArguments[(start >> 2) & 7]) args.emplace_back(argument);

  const std::uint64_t keysBefore = gKeys;
  Storm storm(scratch, data, size, console, state);
  console.SetStepHook([&storm] { storm.OnWait(); });
  Check(fchdir(scratch.folder) == 0, "cannot enter the scratch folder");
  const EditorExitCode code = RunConfigurator(state, console, args);
  console.SetStepHook(nullptr);
  storm.AtEnd(code);
  Check(fchdir(gHomeFolder) == 0, "cannot leave the scratch folder");
  if (gCounter != nullptr) __atomic_fetch_add(gCounter, gKeys - keysBefore, __ATOMIC_RELAXED);
  return 0;
}
