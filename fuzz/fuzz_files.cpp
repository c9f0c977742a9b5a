/*
 * Gives each fuzz process scratch files on disk: a name built from the process id and a tag goes
 * into one static list, whose destructor unlinks the names when the process exits normally. An
 * abort, which is how a failed check or write ends, skips that destructor, so the files stay
 * behind.
 */
#include "fuzz/fuzz_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::fuzz {

namespace {

// Removes the scratch files when the fuzzer ends normally.
struct ScratchFiles {
  std::vector<std::string> names;
  ~ScratchFiles() {
    for (const std::string& name : names) unlink(name.c_str());
  }
};

ScratchFiles& Scratch() {
  static ScratchFiles files;
  return files;
}

}  // namespace

std::string ScratchName(const char* tag) {
  struct stat st;
  const std::string dir = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string name = dir + "/vorn-fuzz-" + std::to_string(getpid()) + "-" + tag;
  Scratch().names.push_back(name);
  return name;
}

void WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a write that fails only at that point still shows in the stream
  // state tested next.
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", name.c_str());
    std::abort();
  }
}

std::string ReadScratch(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace vorn::fuzz
