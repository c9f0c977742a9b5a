// SPDX-License-Identifier: MIT
// Whole-table commands: clear to 0 (F1) or to the identity (F2), the
// invertibility report (F9), and inversion (F10).
#pragma once

#include "configurator/dialogs.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// Each ends Entered when done, Cancelled or Broken at the unsaved-change
// question (ClearTable) or Broken at a pause of the report.
DialogEnd ClearTable(ConfiguratorState& state, Console& console, bool toZero);
void InvertCommand(ConfiguratorState& state);
DialogEnd InvertibilityReport(ConfiguratorState& state, Console& console);

}  // namespace vorn
