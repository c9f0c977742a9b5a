// SPDX-License-Identifier: MIT
// The menu stands in the work box, its commands in two columns, each with
// its key. The commands ask through the dialogs and change the document only
// through ChangeDocument, Undo and Redo, so that every change is a step of
// the history. A break ends each of them as Esc does; the shell then ends
// the run.
#include "configurator/command_menu.h"

#include <algorithm>
#include <optional>
#include <string>

#include "configurator/dialogs.h"
#include "configurator/entry_form.h"
#include "configurator/history.h"
#include "configurator/keys_screen.h"
#include "configurator/messages.h"
#include "configurator/overview.h"
#include "configurator/table_screen.h"
#include "console/keys.h"
#include "core/code_page.h"
#include "core/table.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

constexpr std::uint8_t kEntryFieldWidth = 6;
constexpr std::uint8_t kPreviewWidth = 60;
// The preview's two lines in the work box.
constexpr int kPreviewFromRow = 2;
constexpr int kPreviewToRow = 4;
constexpr std::uint8_t kCodePageWidth = 4;  // three digits: typing the last cell ends the field
// The characters a field holds.
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0xFE;

struct MenuCommand {
  char key;  // its letter as a capital, or '?'
  Message label;
  DialogEnd (*run)(ConfiguratorState&, Console&);
};
constexpr MenuCommand kMenu[] = {
    {'G', Message::MenuGoTo, GoToCommand},         {'F', Message::MenuFind, FindCommand},
    {'N', Message::MenuFindNext, FindNextCommand}, {'U', Message::MenuUndo, UndoCommand},
    {'R', Message::MenuRedo, RedoCommand},         {'P', Message::MenuPreview, PreviewCommand},
    {'M', Message::MenuMap, MapCommand},           {'O', Message::MenuOverview, OverviewCommand},
    {'?', Message::MenuKeys, KeysCommand},
};
// The first column holds five commands, the second the rest, in the work
// box's window.
constexpr int kMenuRows = 5;
constexpr int kMenuFirstColumn = 2;
constexpr int kMenuSecondColumn = 38;

const MenuCommand* CommandOfKey(const KeyValue& key) {
  if (key.kind != KeyValue::Kind::Character) return nullptr;
  const char letter = UpperAscii(static_cast<char>(key.code));
  for (const MenuCommand& command : kMenu) {
    if (command.key == letter) return &command;
  }
  return nullptr;
}

bool ClosesMenu(const KeyValue& key) {
  return key.kind == KeyValue::Kind::Break || key.IsCharacter(keys::kEsc) ||
         key.IsCharacter(keys::kCtrlC) || key.IsExtended(keys::kF3) || key.IsExtended(keys::kF4);
}

void DrawMenu(const ConfiguratorState& state, Console& console) {
  DrawWorkBox(console, state.console);
  Screen& screen = console.screen();
  for (int i = 0; i < static_cast<int>(std::size(kMenu)); ++i) {
    const int col = i < kMenuRows ? kMenuFirstColumn : kMenuSecondColumn;
    PutTextAt(screen, col, i % kMenuRows + 1, Text(kMenu[i].label));
  }
  SetCursorShape(console, HiddenCursorShape);
}

// The answer to a field; an empty one cancels.
LineInput Ask(ConfiguratorState& state, Console& console, Message prompt, std::uint8_t width,
              std::string_view defaultValue = {}) {
  LineInput answer = InputLine(console, state.console, Text(prompt), width, defaultValue);
  if (answer.Entered() && answer.text.empty()) answer.end = DialogEnd::Cancelled;
  return answer;
}

// A message that ends the command; the command ends as the message did.
DialogEnd Show(ConfiguratorState& state, Console& console, const std::string& text) {
  return ShowMessage(console, state.console, text);
}

// The first entry after the cursor's that maps to value, round from 255 to
// 0 and ending with the cursor's own; nothing when none does.
std::optional<int> NextEntryMappingTo(const ConfiguratorState& state, std::uint8_t value) {
  const int from = CursorEntry(state.view);
  for (int step = 1; step <= 256; ++step) {
    const int entry = (from + step) % 256;
    if (state.document.contents.table[static_cast<std::size_t>(entry)] == value) return entry;
  }
  return std::nullopt;
}

DialogEnd FindValue(ConfiguratorState& state, Console& console, std::uint8_t value) {
  state.lastFind = value;
  const std::optional<int> entry = NextEntryMappingTo(state, value);
  if (!entry) return Show(state, console, Text(Message::NoEntryMapsTo, "x" + HexByte(value)));
  MoveCursorToEntry(state.view, static_cast<std::uint8_t>(*entry));
  return DialogEnd::Entered;
}

// After an undo or redo: a typed edit's cursor comes back to its cell; a step
// that changed the names shows them in the header row.
DialogEnd AfterStep(ConfiguratorState& state, const Step& step) {
  if (step.place) {
    state.view.cursorPos = step.place->cursorPos;
    state.view.cursorRow = step.place->cursorRow;
  }
  if (step.names) RedrawScreen(state);
  return DialogEnd::Entered;
}

// The characters the table changes, as the field shows them, as many as fit.
// A code the field cannot hold (a control code, one that the display page
// lacks) is left out.
std::string ChangedCharacters(const ConfiguratorState& state) {
  std::string text;
  const TranslationTable& table = state.document.contents.table;
  for (int code = 0; code < 256 && text.size() < kPreviewWidth; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    if (table[c] == c) continue;
    const std::optional<std::uint8_t> shown =
        SameCharacterIn(c, state.fromCodePage, state.codePage);
    if (shown && *shown >= kFirstPrintable && *shown <= kLastPrintable)
      text.push_back(static_cast<char>(*shown));
  }
  return text;
}

// The code page an answer names; Entered with the page, or how the
// question or its message ended.
struct CodePageAnswer {
  DialogEnd end = DialogEnd::Cancelled;
  CodePage page;
};

CodePageAnswer AskCodePage(ConfiguratorState& state, Console& console, Message prompt,
                           int defaultNumber) {
  const LineInput answer =
      Ask(state, console, prompt, kCodePageWidth, std::to_string(defaultNumber));
  if (!answer.Entered()) return {answer.end, {}};
  // Three digits at the most, though insert mode can fill the fourth cell.
  const std::optional<int> number = ParseDosCodePage(answer.text, 3);
  const auto refused = [&](const std::string& text) {
    const DialogEnd shown = Show(state, console, text);
    return CodePageAnswer{shown == DialogEnd::Broken ? shown : DialogEnd::Cancelled, {}};
  };
  if (!number) return refused(Text(Message::NoSuchCodePage, answer.text, DosCodePageList(" ")));
  if (*number == CodePage437().number) return {DialogEnd::Entered, CodePage437()};
  const std::optional<CodePage> page = LoadCodePage(*number);
  if (!page) return refused(Text(Message::NoCodePageConverter, std::to_string(*number)));
  return {DialogEnd::Entered, *page};
}

}  // namespace

DialogEnd CommandMenu(ConfiguratorState& state, Console& console) {
  DrawMenu(state, console);
  const MenuCommand* chosen = nullptr;
  bool broken = false;
  for (;;) {
    const KeyValue key = console.ReadKey();
    broken = key.kind == KeyValue::Kind::Break;
    if (ClosesMenu(key)) break;
    chosen = CommandOfKey(key);
    if (chosen != nullptr) break;
    if (key.kind != KeyValue::Kind::Mouse) Beep(console);
  }
  CloseWorkBox(console, state.console);
  SetCursorShape(console, state.console.savedCursorShape);
  if (broken) return DialogEnd::Broken;
  if (chosen == nullptr) return DialogEnd::Cancelled;
  return chosen->run(state, console);
}

DialogEnd GoToCommand(ConfiguratorState& state, Console& console) {
  const LineInput answer = Ask(state, console, Message::GoToPrompt, kEntryFieldWidth);
  if (!answer.Entered()) return answer.end;
  const std::optional<std::uint8_t> entry =
      ParseEntryForm(answer.text, state.codePage, state.fromCodePage);
  if (!entry) return Show(state, console, Text(Message::NoEntry, answer.text));
  MoveCursorToEntry(state.view, *entry);
  return DialogEnd::Entered;
}

DialogEnd FindCommand(ConfiguratorState& state, Console& console) {
  const LineInput answer = Ask(state, console, Message::FindPrompt, kEntryFieldWidth);
  if (!answer.Entered()) return answer.end;
  const std::optional<std::uint8_t> value =
      ParseEntryForm(answer.text, state.codePage, state.codePage);
  if (!value) return Show(state, console, Text(Message::NoEntryMapsTo, answer.text));
  return FindValue(state, console, *value);
}

DialogEnd FindNextCommand(ConfiguratorState& state, Console& console) {
  if (!state.lastFind) return Show(state, console, Text(Message::NothingToFind));
  return FindValue(state, console, *state.lastFind);
}

DialogEnd UndoCommand(ConfiguratorState& state, Console& console) {
  const Step* step = Undo(state.document, state.history);
  if (step == nullptr) return Show(state, console, Text(Message::NothingToUndo));
  return AfterStep(state, *step);
}

DialogEnd RedoCommand(ConfiguratorState& state, Console& console) {
  const Step* step = Redo(state.document, state.history);
  if (step == nullptr) return Show(state, console, Text(Message::NothingToRedo));
  return AfterStep(state, *step);
}

DialogEnd PreviewCommand(ConfiguratorState& state, Console& console) {
  const std::string defaultText = state.previewText ? *state.previewText : ChangedCharacters(state);
  const LineInput answer = Ask(state, console, Message::PreviewPrompt, kPreviewWidth, defaultText);
  if (!answer.Entered()) return answer.end;
  state.previewText = answer.text;
  // Each character as the character row takes it: its code in the From
  // row's page; one that page lacks beeps and is left out.
  std::string codes;
  for (char c : answer.text) {
    const std::optional<std::uint8_t> code =
        SameCharacterIn(static_cast<std::uint8_t>(c), state.codePage, state.fromCodePage);
    if (code) {
      codes.push_back(static_cast<char>(*code));
    } else {
      Beep(console);
    }
  }
  DrawWorkBox(console, state.console);
  Screen& screen = console.screen();
  const std::string fromLabel = Text(Message::PreviewFromLabel);
  const std::string toLabel = Text(Message::PreviewToLabel);
  const int textColumn = static_cast<int>(std::max(fromLabel.size(), toLabel.size())) + 2;
  PutTextAt(screen, 1, kPreviewFromRow, fromLabel);
  PutTextAt(screen, 1, kPreviewToRow, toLabel);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(codes[i]);
    const int col = textColumn + static_cast<int>(i);
    screen.PutSourceGlyphAt(col, kPreviewFromRow, code);
    screen.PutGlyphAt(col, kPreviewToRow, state.document.contents.table[code]);
  }
  const DialogEnd paused = PauseForKey(console, state.console);
  CloseWorkBox(console, state.console);
  return paused;
}

DialogEnd MapCommand(ConfiguratorState& state, Console& console) {
  const CodePageAnswer from =
      AskCodePage(state, console, Message::MapFromPrompt, state.fromCodePage.number);
  if (from.end != DialogEnd::Entered) return from.end;
  const CodePageAnswer to =
      AskCodePage(state, console, Message::MapToPrompt, state.codePage.number);
  if (to.end != DialogEnd::Entered) return to.end;
  const CodePageMap map = MapCodePages(from.page, to.page);
  ChangeDocument(state.document, state.history, map.table, nullptr, true);
  const std::string page = std::to_string(to.page.number);
  return Show(state, console,
              map.unmatched.size() == 1
                  ? Text(Message::MapUnmatchedOne, {}, page)
                  : Text(Message::MapUnmatched, std::to_string(map.unmatched.size()), page));
}

}  // namespace vorn
