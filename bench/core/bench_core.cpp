// SPDX-License-Identifier: MIT
// The two formats on bytes in memory (parse, format, patch), then the same
// through real files in a private temporary directory: the 265-line table
// file and a 4096-byte filter image. File writes include the fsync of the file
// and of its directory, so they measure the disk as much as the code.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/filter_image.h"
#include "core/table_file.h"

namespace {

using namespace vorn;

// Owns one uniquely named directory under the system's temporary path from construction to
// destruction, when it is deleted with whatever the benchmarks left in it.
struct Scratch {
  std::string dir;
  Scratch() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vorn-bench-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so the string must be writable and end in
    // them; only afterwards does it hold the real name. Without a directory no file benchmark can
    // run, hence the abort.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
  }
  ~Scratch() {
    std::error_code error;
    // The error_code overload does not report a failed removal by throwing; an exception leaving
    // the destructor would end the program.
    std::filesystem::remove_all(dir, error);
  }
};

// The directory is made on the first call, so a run filtered to the in-memory benchmarks creates
// none. All callers share it, so each benchmark needs file names of its own.
Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// Entry i holds 255 - i: entry 0 is 255, entry 65 is 190.
TranslationTable SomeTable() {
  TranslationTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(255 - i);
  return table;
}

// 15 characters and 25 blanks make 40, the width passed with it in the calls below; change them
// together.
const std::string kDescription = "Benchmark table" + std::string(25, ' ');

const ProblemHandler kGoOn = [](TableFileProblem, std::string_view) { return ProblemAnswer::GoOn; };

void BM_FormatTableFile(benchmark::State& state) {
  const TranslationTable table = SomeTable();
  for (auto _ : state) {
    std::string text = FormatTableFile(table, kDescription, 40);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatTableFile);

void BM_ParseTableFile(benchmark::State& state) {
  const std::string text = FormatTableFile(SomeTable(), kDescription, 40);
  for (auto _ : state) {
    TableFileRead read = ParseTableFile(text, 40, kGoOn);
    benchmark::DoNotOptimize(read);
  }
  // Passes times text length lets the library report bytes per second.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTableFile);

void BM_WriteTableFile(benchmark::State& state) {
  const std::string name = TheScratch().dir + "/WRITE.TBL";
  const TranslationTable table = SomeTable();
  for (auto _ : state) {
    if (WriteTableFile(name, table, kDescription, 40) != TableWriteResult::Written) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError("write failed");
      break;
    }
  }
}
BENCHMARK(BM_WriteTableFile);

void BM_ReadTableFile(benchmark::State& state) {
  const std::string name = TheScratch().dir + "/READ.TBL";
  if (WriteTableFile(name, SomeTable(), kDescription, 40) != TableWriteResult::Written) {
    state.SkipWithError("setup failed");
    return;
  }
  for (auto _ : state) {
    TableFileRead read = ReadTableFile(name, 40, kGoOn);
    benchmark::DoNotOptimize(read);
    if (!read.contents) {
      state.SkipWithError("read failed");
      break;
    }
  }
}
BENCHMARK(BM_ReadTableFile);

// A 4096-byte image with its table at the end.
std::string MakeImage() {
  std::string bytes(4096, '\x90');
  bytes[0] = '\xE9';
  bytes[3] = 4;
  // Replaces six bytes by six, so the image keeps its length and the offsets below stay valid.
  bytes.replace(4, 6, "VORN10");
  bytes[10] = 16;  // description at 16
  bytes[11] = 40;  // of 40 bytes
  bytes[12] = 56;  // name at 56
  bytes[13] = 0;
  // Low byte first: 0x00 + 0x0F * 256 = 3840, which leaves 256 bytes up to the end at 4096.
  bytes[14] = 0x00;  // table at 3840
  bytes[15] = 0x0F;
  return bytes;
}

std::vector<std::uint8_t> ImageBytes() {
  const std::string image = MakeImage();
  return std::vector<std::uint8_t>(image.begin(), image.end());
}

void BM_ParseFilterImage(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ImageBytes();
  for (auto _ : state) {
    FilterImage image;
    ImageContents contents;
    if (ParseFilterImage(bytes, image, contents) != ImageReadResult::ImageLoaded) {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_ParseFilterImage);

void BM_PatchFilterImage(benchmark::State& state) {
  FilterImage image;
  ImageContents contents;
  if (ParseFilterImage(ImageBytes(), image, contents) != ImageReadResult::ImageLoaded) {
    state.SkipWithError("setup failed");
    return;
  }
  contents.table = SomeTable();
  // The same image is patched on every pass, with no reset between passes.
  for (auto _ : state) {
    PatchFilterImage(image, contents);
    benchmark::DoNotOptimize(image.bytes.data());
  }
}
BENCHMARK(BM_PatchFilterImage);

void BM_ReadFilterImage(benchmark::State& state) {
  const std::string name = TheScratch().dir + "/READ.COM";
  // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
  // the first read. A failed write here goes unreported until the read in the loop fails.
  std::ofstream(name, std::ios::binary) << MakeImage();
  for (auto _ : state) {
    FilterImage image;
    ImageContents contents;
    if (ReadFilterImage(name, image, contents) != ImageReadResult::ImageLoaded) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_ReadFilterImage);

// Loads from one file and writes to another, so the timed writes leave the source as it was;
// loading and the table change stay outside the timing.
void BM_WriteFilterImage(benchmark::State& state) {
  const std::string source = TheScratch().dir + "/SOURCE.COM";
  const std::string name = TheScratch().dir + "/WRITE.COM";
  std::ofstream(source, std::ios::binary) << MakeImage();
  FilterImage image;
  ImageContents contents;
  if (ReadFilterImage(source, image, contents) != ImageReadResult::ImageLoaded) {
    state.SkipWithError("setup failed");
    return;
  }
  contents.table = SomeTable();
  for (auto _ : state) {
    if (WriteFilterImage(image, contents, name) != ImageWriteResult::ImageWritten) {
      state.SkipWithError("write failed");
      break;
    }
  }
}
BENCHMARK(BM_WriteFilterImage);

}  // namespace

BENCHMARK_MAIN();
