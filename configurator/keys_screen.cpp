// SPDX-License-Identifier: MIT
// The list of keys takes the whole screen (it fits 80x24) and leaves the
// document as it was; the main screen is drawn again after it.
#include "configurator/keys_screen.h"

#include <string>
#include <string_view>

#include "configurator/dialogs.h"
#include "configurator/messages.h"
#include "configurator/table_screen.h"

namespace vorn {

DialogEnd KeysCommand(ConfiguratorState& state, Console& console) {
  Screen& screen = console.screen();
  screen.SetWindow(1, 1, state.console.screenCols, state.console.screenRows);
  screen.ClearWindow();
  SetCursorShape(console, HiddenCursorShape);
  const std::string text = configurator::Text(configurator::Message::KeysScreen);
  int row = 1;
  for (std::size_t at = 0; at < text.size() && row <= state.console.screenRows; ++row) {
    const std::size_t end = text.find('\n', at);
    PutTextAt(screen, 1, row, std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
  const KeyValue key = console.ReadKey();
  SetCursorShape(console, state.console.savedCursorShape);
  RedrawScreen(state);
  return key.kind == KeyValue::Kind::Break ? DialogEnd::Broken : DialogEnd::Entered;
}

}  // namespace vorn
