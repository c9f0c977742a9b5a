// Saving and table-file commands: not built yet; the keys only beep.
#include "configurator/file_commands.h"

#include "configurator/table_screen.h"

namespace vorn {

void SaveComCommand(ConfiguratorState&, Console& console) { Beep(console); }
void LoadTableCommand(ConfiguratorState&, Console& console) { Beep(console); }
void SaveTableCommand(ConfiguratorState&, Console& console) { Beep(console); }
void AskSaveChanges(ConfiguratorState&, Console&) {}
bool AskOverwrite(ConfiguratorState&, Console&, std::string_view) { return false; }

}  // namespace vorn
