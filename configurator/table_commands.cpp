// SPDX-License-Identifier: MIT
// The whole-table commands: clear to 0 or to the identity, invert, and the
// invertibility report in the work box. They change the table and the
// document's names; the grid shows the result when it next draws.
#include "configurator/table_commands.h"

#include "configurator/dialogs.h"
#include "configurator/file_commands.h"
#include "configurator/history.h"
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
  const bool zero = toZero == ClearTo::Zero;
  TranslationTable table = IdentityTable();
  if (zero) table.fill(0);
  const std::string name = Text(zero ? Message::ZeroTableName : Message::IdentityTableName);
  const DocumentNames names{
      name, name, Text(zero ? Message::ZeroTableDescription : Message::IdentityTableDescription)};
  // The change flag stays as it was: a cleared table is a built-in one.
  ChangeDocument(state.document, state.history, table, &names, state.document.tableChanged);
  RedrawAll(state);
  return DialogEnd::Entered;
}

void InvertCommand(ConfiguratorState& state) {
  TranslationTable table = state.document.contents.table;
  InvertTable(table);
  ChangeDocument(state.document, state.history, table, nullptr, true);
}

DialogEnd InvertibilityReport(ConfiguratorState& state, Console& console) {
  DrawWorkBox(console, state.console);
  ReportWriter report(state, console);
  const std::size_t multiImageIndent = MultiImageIndent();
  const std::size_t noImageIndent = NoImageIndent();
  const InvertibilityLists lists = ListInvertibility(state.document.contents.table);

  for (const MultiImage& multi : lists.multiImages) {
    report.Write(Text(Message::MultiImageRow, HexByte(multi.value), HexByte(multi.preimages[0])));
    for (std::size_t k = 1; k < multi.preimages.size(); ++k) {
      report.WriteEntryWrapped(multi.preimages[k], multiImageIndent);
    }
    report.LineBreak();
  }
  report.LineBreak();

  report.Write(Text(Message::NoImagesHead));
  for (const std::uint8_t value : lists.noImages) report.WriteEntryWrapped(value, noImageIndent);
  if (lists.noImages.empty()) report.Write(Text(Message::NoImagesNone));
  report.EndRowUncounted();

  if (lists.Invertible()) {
    report.Write(Text(Message::TableInvertible));
    report.EndRowUncounted();
  }
  const DialogEnd end = report.Pause();
  CloseWorkBox(console, state.console);
  return end;
}

}  // namespace vorn
