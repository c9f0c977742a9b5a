// SPDX-License-Identifier: MIT
// Whole-table commands: clear to 0 (F1) or to the identity (F2), the
// invertibility report (F9), and inversion (F10).
#pragma once

#include "configurator/state.h"
#include "console/console.h"

namespace vorn {

void ClearTable(ConfiguratorState& state, Console& console, bool toZero);
void InvertCommand(ConfiguratorState& state);
void InvertibilityReport(ConfiguratorState& state, Console& console);

}  // namespace vorn
