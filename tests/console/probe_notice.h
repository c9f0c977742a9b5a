// SPDX-License-Identifier: MIT
// The words of the probe's too-small notice, which the probe hands to its
// console and the tests wait for.
#pragma once

#include <string>

namespace vorn::testing {

inline std::string ProbeTooSmallNotice(int cols, int rows, int neededCols = 80,
                                       int neededRows = 24) {
  return "Terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
         "; console_probe needs " + std::to_string(neededCols) + "x" + std::to_string(neededRows) +
         ". Resize, or press Ctrl-C to quit.";
}

}  // namespace vorn::testing
