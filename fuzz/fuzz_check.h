// SPDX-License-Identifier: MIT
// The one check the fuzz targets share. The targets work on bytes in memory
// and touch no file.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vorn::fuzz {

// Aborts with what when condition does not hold: the fuzzer reports it.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace vorn::fuzz
