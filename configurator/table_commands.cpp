// Whole-table commands: not built yet; the keys only beep.
#include "configurator/table_commands.h"

#include "configurator/table_screen.h"

namespace vorn {

void ClearTable(ConfiguratorState&, Console& console, bool) { Beep(console); }
void InvertCommand(ConfiguratorState&) {}
void InvertibilityReport(ConfiguratorState&, Console& console) { Beep(console); }

}  // namespace vorn
