// SPDX-License-Identifier: MIT
// The byte-for-byte translation of a stream through a table, as the filter
// does it in DOS: large blocks read, translated in place through the
// 256-byte table and written whole, so that the time goes to the copy and
// not to system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/table.h"

namespace vorn::tabletool {

inline constexpr std::size_t kApplyBlock = 256 * 1024;
// A regular file of at least kMapAtLeast bytes is read through a map of
// kMapWindow bytes at a time.
inline constexpr std::size_t kMapAtLeast = 1024 * 1024;
inline constexpr std::size_t kMapWindow = 16 * 1024 * 1024;

// to[i] = table[from[i]] for every i (from and to may be the same); with
// Portable, without the processor's vector instructions.
enum class TranslateWay { Fastest, Portable };
void TranslateBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t count,
                    const TranslationTable& table, TranslateWay way = TranslateWay::Fastest);
// bytes[i] = table[bytes[i]] for every i.
void TranslateBytes(std::uint8_t* bytes, std::size_t count, const TranslationTable& table);

enum class StreamResult { Done, ReadFailed, WriteFailed };

// Reads in (from where it stands) to its end and writes each block, translated, to out, or appends
// it to collected when that is given (memory that runs out fails it as a
// write, ENOMEM). error gets errno of a failure.
StreamResult TranslateStream(int in, int out, const TranslationTable& table,
                             std::vector<std::uint8_t>& buffer, std::string* collected, int& error);

}  // namespace vorn::tabletool
