// SPDX-License-Identifier: MIT
// The bundled samples: a filter and a resident driver that look like the real
// COM programs of the family, and two table files. make_samples writes them
// into samples/; a test checks that the committed files are these bytes.
#pragma once

#include <string>
#include <vector>

namespace vorn::samples {

// The sample file names, in the order they are written.
std::vector<std::string> SampleNames();

// Writes every sample into the existing directory dir; false (with the failed
// name in failedName) when one cannot be written.
bool WriteSamples(const std::string& dir, std::string& failedName);

}  // namespace vorn::samples
