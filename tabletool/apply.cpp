// SPDX-License-Identifier: MIT
// The translation loop. Where the processor has AVX2, 32 bytes at a time
// through byte shuffles of the table's rows of sixteen (a shuffle gives 0
// for an index of 0x80 and above); elsewhere eight look-ups per step with no
// branch in it. A regular file is read through a map.
#include "tabletool/apply.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORN_HAVE_AVX2_PATH 1
#endif

#include "core/host_files.h"

namespace vorn::tabletool {

namespace {

void TranslateScalar(const std::uint8_t* from, std::uint8_t* to, std::size_t count,
                     const TranslationTable& table) {
  const std::uint8_t* map = table.data();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    to[i] = map[from[i]];
    to[i + 1] = map[from[i + 1]];
    to[i + 2] = map[from[i + 2]];
    to[i + 3] = map[from[i + 3]];
    to[i + 4] = map[from[i + 4]];
    to[i + 5] = map[from[i + 5]];
    to[i + 6] = map[from[i + 6]];
    to[i + 7] = map[from[i + 7]];
  }
  for (; i < count; ++i) to[i] = map[from[i]];
}

#ifdef VORN_HAVE_AVX2_PATH
__attribute__((target("avx2"))) void TranslateAvx2(const std::uint8_t* from, std::uint8_t* to,
                                                   std::size_t count,
                                                   const TranslationTable& table) {
  // Each half of the table (codes below 0x80, and from 0x80 on) is eight rows
  // of sixteen. Row k of a half is looked up with the index code + 0x70 -
  // 0x10 k, saturating: codes of a later row reach 0x80 and give 0, codes of
  // row k or of an earlier row keep their low four bits. So a code of row h
  // gets the answers of rows h to 7 of its half, and each row holds its
  // entries XORed with the next row's: the answers XOR together into entry
  // 16 h + low. The other half's codes reach 0x80 in every row.
  __m256i rows[16];
  __m256i offsets[8];
  for (std::size_t k = 0; k < 16; ++k) {
    alignas(16) std::uint8_t row[16];
    for (std::size_t j = 0; j < 16; ++j) {
      const bool lastOfHalf = k % 8 == 7;
      row[j] =
          static_cast<std::uint8_t>(table[16 * k + j] ^ (lastOfHalf ? 0 : table[16 * (k + 1) + j]));
    }
    rows[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(row)));
  }
  for (int k = 0; k < 8; ++k) offsets[k] = _mm256_set1_epi8(static_cast<char>(0x70 - 0x10 * k));
  const __m256i upperHalf = _mm256_set1_epi8(static_cast<char>(0x80));
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const auto* in = reinterpret_cast<const __m256i*>(from + i);
    auto* out = reinterpret_cast<__m256i*>(to + i);
    __m256i first = _mm256_loadu_si256(in);
    __m256i second = _mm256_loadu_si256(in + 1);
    __m256i firstOut = _mm256_setzero_si256();
    __m256i secondOut = _mm256_setzero_si256();
    for (int half = 0; half < 2; ++half) {
      for (int k = 0; k < 8; ++k) {
        const __m256i& row = rows[8 * half + k];
        firstOut = _mm256_xor_si256(firstOut,
                                    _mm256_shuffle_epi8(row, _mm256_adds_epu8(first, offsets[k])));
        secondOut = _mm256_xor_si256(
            secondOut, _mm256_shuffle_epi8(row, _mm256_adds_epu8(second, offsets[k])));
      }
      first = _mm256_xor_si256(first, upperHalf);
      second = _mm256_xor_si256(second, upperHalf);
    }
    _mm256_storeu_si256(out, firstOut);
    _mm256_storeu_si256(out + 1, secondOut);
  }
  TranslateScalar(from + i, to + i, count - i, table);
}
#endif

}  // namespace

void TranslateBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t count,
                    const TranslationTable& table, TranslateWay way) {
#ifdef VORN_HAVE_AVX2_PATH
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && way == TranslateWay::Fastest) {
    TranslateAvx2(from, to, count, table);
    return;
  }
#endif
  TranslateScalar(from, to, count, table);
}

void TranslateBytes(std::uint8_t* bytes, std::size_t count, const TranslationTable& table) {
  TranslateBytes(bytes, bytes, count, table);
}

namespace {

// Appends block to what is collected for the output file; false (ENOMEM)
// when memory runs out, which fails the write instead of the program.
bool Collect(std::string& collected, std::string_view block, int& error) {
  try {
    collected.append(block);
    return true;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
    return false;
  }
}

// A mapped file that shrinks under the map raises SIGBUS where the pages
// have gone; the translation of a block then ends as a failed read.
thread_local sigjmp_buf* busJump = nullptr;

void OnBusError(int) {
  if (busJump != nullptr) siglongjmp(*busJump, 1);
  signal(SIGBUS, SIG_DFL);
  raise(SIGBUS);
}

// Translates count bytes from from (part of a map) into to; false where the
// map's pages were gone.
bool TranslateMapped(const std::uint8_t* from, std::uint8_t* to, std::size_t count,
                     const TranslationTable& table) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 1) != 0) {
    busJump = nullptr;
    return false;
  }
  busJump = &jump;
  TranslateBytes(from, to, count, table);
  busJump = nullptr;
  return true;
}

// A regular file is read through a map, window by window, which spares the
// copy that a read makes; the position of in ends where the map's bytes
// end, and what the file holds beyond is read as from any other file.
StreamResult TranslateMappedFile(int in, int out, const TranslationTable& table,
                                 std::vector<std::uint8_t>& buffer, std::string* collected,
                                 int& error) {
  struct stat st;
  const off_t start = lseek(in, 0, SEEK_CUR);
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || start < 0 ||
      st.st_size - start < static_cast<off_t>(kMapAtLeast)) {
    return StreamResult::Done;
  }
  const long page = sysconf(_SC_PAGESIZE);
  struct sigaction onBus {};
  onBus.sa_handler = OnBusError;
  sigemptyset(&onBus.sa_mask);
  struct sigaction old {};
  sigaction(SIGBUS, &onBus, &old);
  StreamResult result = StreamResult::Done;
  off_t at = start;
  while (at < st.st_size && result == StreamResult::Done) {
    const off_t windowStart = at - at % page;
    const auto length =
        static_cast<std::size_t>(std::min<off_t>(kMapWindow, st.st_size - windowStart));
    void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, windowStart);
    if (map == MAP_FAILED) break;  // the read loop takes it from here
    const auto* bytes = static_cast<const std::uint8_t*>(map);
    std::size_t offset = static_cast<std::size_t>(at - windowStart);
    while (offset < length) {
      const std::size_t count = std::min(buffer.size(), length - offset);
      if (!TranslateMapped(bytes + offset, buffer.data(), count, table)) {
        error = EIO;
        result = StreamResult::ReadFailed;
        break;
      }
      const std::string_view block(reinterpret_cast<const char*>(buffer.data()), count);
      if (collected != nullptr ? !Collect(*collected, block, error) : !WriteAll(out, block)) {
        if (collected == nullptr) error = errno;
        result = StreamResult::WriteFailed;
        break;
      }
      offset += count;
      at += static_cast<off_t>(count);
    }
    munmap(map, length);
  }
  sigaction(SIGBUS, &old, nullptr);
  if (lseek(in, at, SEEK_SET) < 0 && result == StreamResult::Done) {
    error = errno;
    result = StreamResult::ReadFailed;
  }
  return result;
}

}  // namespace

StreamResult TranslateStream(int in, int out, const TranslationTable& table,
                             std::vector<std::uint8_t>& buffer, std::string* collected,
                             int& error) {
  if (buffer.size() < kApplyBlock) buffer.resize(kApplyBlock);
  if (const StreamResult mapped = TranslateMappedFile(in, out, table, buffer, collected, error);
      mapped != StreamResult::Done) {
    return mapped;
  }
  for (;;) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return StreamResult::ReadFailed;
    }
    if (got == 0) return StreamResult::Done;
    const auto count = static_cast<std::size_t>(got);
    TranslateBytes(buffer.data(), count, table);
    const std::string_view block(reinterpret_cast<const char*>(buffer.data()), count);
    if (collected != nullptr ? !Collect(*collected, block, error) : !WriteAll(out, block)) {
      if (collected == nullptr) error = errno;
      return StreamResult::WriteFailed;
    }
  }
}

}  // namespace vorn::tabletool
