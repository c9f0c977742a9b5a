// Scratch files for the fuzz targets: one per process, on tmpfs where there
// is one, so that the writers' fsync costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::fuzz {

// A file name that belongs to this process; tag tells several apart.
std::string ScratchName(const char* tag);

// Writes the bytes to name; aborts when it cannot (the fuzz run is void then).
void WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string ReadScratch(const std::string& name);

// Aborts with what when condition does not hold: the fuzzer reports it.
void Check(bool condition, const char* what);

}  // namespace vorn::fuzz
