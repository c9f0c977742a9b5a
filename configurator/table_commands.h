// SPDX-License-Identifier: MIT
// Whole-table commands: clear to 0 (F1) or to the identity (F2), the
// invertibility report (F9), and inversion (F10).
#pragma once

#include <cstdint>

#include "configurator/dialogs.h"
#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

// Each ends Entered when done, Cancelled or Broken at the unsaved-change
// question (ClearTable) or Broken at a pause of the report.
// What the clear commands leave: every entry 0 (F1), or the identity (F2).
enum class ClearTo : std::uint8_t { Zero, Identity };

DialogEnd ClearTable(ConfiguratorState& state, Console& console, ClearTo toZero);
void InvertCommand(ConfiguratorState& state);
DialogEnd InvertibilityReport(ConfiguratorState& state, Console& console);

}  // namespace vorn
