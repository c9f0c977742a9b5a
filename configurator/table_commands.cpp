// SPDX-License-Identifier: MIT
// The whole-table commands: clear to 0 or to the identity, invert, and the
// invertibility report in the work box. They change the table and the
// document's names; the grid shows the result when it next draws.
#include "configurator/table_commands.h"

#include <array>

#include "configurator/dialogs.h"
#include "configurator/file_commands.h"
#include "configurator/messages.h"
#include "core/table.h"

namespace vorn {

namespace {

using configurator::Message;
using configurator::Text;

// The report's rows: counted line breaks pause after every seventh row, so
// that each page shows seven rows not yet seen. After a break at a pause it
// writes nothing more, and the report ends.
class ReportWriter {
 public:
  ReportWriter(ConfiguratorState& state, Console& console) : state_(state), console_(console) {}

  Screen& screen() { return console_.screen(); }

  void Write(std::string_view text) {
    if (!broken_) screen().Write(text);
  }
  // An entry as the report shows it: " x" and two hex digits.
  static constexpr std::size_t kEntryWidth = 4;
  void WriteEntry(std::uint8_t value) {
    Write(" x");
    Write(HexByte(value));
  }
  // Breaks the row first when the cursor has passed the room for one more
  // entry, and starts the new row with indent blanks.
  void WriteEntryWrapped(std::uint8_t value, std::size_t indent) {
    if (broken_) return;
    if (screen().WhereX() > kLastEntryStart) {
      LineBreak();
      Write(std::string(indent, ' '));
    }
    WriteEntry(value);
  }
  void LineBreak() {
    if (broken_) return;
    screen().NewLine();
    if (++rows_ == kRowsPerPage) {
      Pause();
      rows_ = 0;
    }
  }
  void EndRowUncounted() {
    if (!broken_) screen().NewLine();
  }
  // The last pause: Broken when the break came at it or at an earlier one.
  DialogEnd Pause() {
    if (!broken_ && PauseForKey(console_, state_.console) == DialogEnd::Broken) broken_ = true;
    return broken_ ? DialogEnd::Broken : DialogEnd::Entered;
  }

 private:
  static constexpr int kLastEntryStart = 66;
  static constexpr int kRowsPerPage = 7;

  ConfiguratorState& state_;
  Console& console_;
  int rows_ = 0;  // rows written since the last pause
  bool broken_ = false;
};

// A row continued after its break lines its entries up with the first row's:
// under the smallest input of a value with many, under the first value
// without an image.
std::size_t MultiImageIndent() {
  return Text(Message::MultiImageRow, HexByte(0), HexByte(0)).size() - ReportWriter::kEntryWidth;
}
std::size_t NoImageIndent() { return Text(Message::NoImagesHead).size(); }

}  // namespace

DialogEnd ClearTable(ConfiguratorState& state, Console& console, ClearTo toZero) {
  const DialogEnd asked = AskSaveChanges(state, console, Message::ClearCancelled);
  if (asked != DialogEnd::Entered) return asked;
  Document& document = state.document;
  if (toZero == ClearTo::Zero) {
    document.contents.table.fill(0);
    NameAs(document, Text(Message::ZeroTableName));
    document.contents.description = Text(Message::ZeroTableDescription);
  } else {
    document.contents.table = IdentityTable();
    NameAs(document, Text(Message::IdentityTableName));
    document.contents.description = Text(Message::IdentityTableDescription);
  }
  RedrawAll(state);
  return DialogEnd::Entered;
}

void InvertCommand(ConfiguratorState& state) {
  InvertTable(state.document.contents.table);
  state.document.tableChanged = true;
}

DialogEnd InvertibilityReport(ConfiguratorState& state, Console& console) {
  DrawWorkBox(console, state.console);
  ReportWriter report(state, console);
  const std::size_t multiImageIndent = MultiImageIndent();
  const std::size_t noImageIndent = NoImageIndent();
  bool singlePreimage = true;
  bool fullCoverage = true;
  std::array<bool, 256> noPreimage{};

  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    noPreimage[value] = true;
    int count = 0;
    std::uint8_t smallest = 0;
    for (int i = 0; i < 256; ++i) {
      const auto input = static_cast<std::uint8_t>(i);
      if (state.document.contents.table[input] != value) continue;
      noPreimage[value] = false;
      if (count == 0) {
        smallest = input;
      } else {
        if (count == 1)
          report.Write(Text(Message::MultiImageRow, HexByte(value), HexByte(smallest)));
        report.WriteEntryWrapped(input, multiImageIndent);
      }
      ++count;
    }
    if (count >= 2) {
      singlePreimage = false;
      report.LineBreak();
    }
  }
  report.LineBreak();

  report.Write(Text(Message::NoImagesHead));
  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    if (!noPreimage[value]) continue;
    fullCoverage = false;
    report.WriteEntryWrapped(value, noImageIndent);
  }
  if (fullCoverage) report.Write(Text(Message::NoImagesNone));
  report.EndRowUncounted();

  if (singlePreimage && fullCoverage) {
    report.Write(Text(Message::TableInvertible));
    report.EndRowUncounted();
  }
  const DialogEnd end = report.Pause();
  CloseWorkBox(console, state.console);
  return end;
}

}  // namespace vorn
