// SPDX-License-Identifier: MIT
// DOSBox and nasm, each run as a child process through the shared runner.
#include "tests/dos/dosbox.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "tests/support/temp_dir.h"
#include "tests/transfer/vornship_test_support.h"

namespace vorn::dos {

// Directories are tried in PATH order and the first match wins; an empty entry counts as the
// current folder, so "/a::/b" tries /a, then ".", then /b.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // The last entry has no colon: npos + 1 would wrap to 0 and hand back the same text, so the
    // loop would never end.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Both programs are looked up before returning, so one message can name both.
std::string MissingTools() {
  std::string missing;
  if (FindOnPath("dosbox").empty()) {
    missing +=
        "dosbox not found: the DOS tests run the COM programs in DOSBox (Debian package "
        "dosbox; make deps installs it). ";
  }
  if (FindOnPath("nasm").empty()) {
    missing +=
        "nasm not found: the DOS tests assemble their test programs with it (Debian "
        "package nasm; make deps installs it).";
  }
  return missing;
}

std::vector<std::string> DosBoxEnvironment(const std::string& home) {
  return {"HOME=" + home, "XDG_CONFIG_HOME=" + home, "SDL_VIDEODRIVER=dummy",
          "SDL_AUDIODRIVER=dummy"};
}

DosBoxRun RunDosBox(const std::string& dir, const std::vector<std::string>& lines) {
  const testing::TempDir home;
  const std::string config = home / "dosbox.conf";
  {
    // The inner block closes the stream, so the whole configuration is on disk before DOSBox reads
    // it.
    std::ofstream out(config);
    out << "[sdl]\noutput=surface\n"
           "[cpu]\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[speaker]\npcspeaker=false\n"
           "[autoexec]\n"
           "mount c \""
        << dir << "\"\nc:\n";
    for (const std::string& line : lines) out << line << "\n";
    // Without this DOSBox would sit at its prompt after the last line until the time limit.
    out << "exit\n";
  }
  // env takes the NAME=value settings first and the command after them, so the order matters.
  // timeout ends with 124 when the limit strikes, which leaves ended false.
  std::vector<std::string> args = DosBoxEnvironment(home.path());
  args.insert(args.end(),
              {"timeout", kDosBoxTimeLimitSeconds, "dosbox", "-conf", config, "-noconsole"});
  const testing::RunResult run = testing::RunProgram("/usr/bin/env", args, home.path());
  DosBoxRun result;
  result.ended = run.exitCode == 0;
  result.log = run.output + run.errors;
  if (!result.ended)
    result.log += "\n(DOSBox ended with status " + std::to_string(run.exitCode) + ")";
  return result;
}

std::string Assemble(const std::string& source, const std::string& output) {
  const std::string nasm = FindOnPath("nasm");
  if (nasm.empty()) return "nasm not found";
  const testing::RunResult run =
      testing::RunProgram(nasm, {"-f", "bin", "-o", output, source}, ".");
  if (run.exitCode == 0) return {};
  // The status is appended even when nasm printed nothing, so a failure never looks like the empty
  // string of success.
  return run.output + run.errors + "(nasm ended with status " + std::to_string(run.exitCode) + ")";
}

}  // namespace vorn::dos
