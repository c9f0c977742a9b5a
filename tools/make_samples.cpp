// SPDX-License-Identifier: MIT
// make_samples [DIR]: writes the bundled sample programs and table files into
// DIR (samples/ by default).
#include <cstdio>
#include <string>

#include "tools/samples.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "samples";
  std::string failed;
  if (!vorn::samples::WriteSamples(dir, failed)) {
    std::fprintf(stderr, "make_samples: cannot write %s/%s\n", dir.c_str(), failed.c_str());
    return 1;
  }
  for (const std::string& name : vorn::samples::SampleNames()) {
    std::printf("%s/%s\n", dir.c_str(), name.c_str());
  }
  return 0;
}
