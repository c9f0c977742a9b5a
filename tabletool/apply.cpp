// SPDX-License-Identifier: MIT
// The translation loop: eight table look-ups per step, with no branch in the
// step, keep the loop near one byte per cycle.
#include "tabletool/apply.h"

#include <unistd.h>

#include <cerrno>

#include "core/host_files.h"

namespace vorn::tabletool {

void TranslateBytes(std::uint8_t* bytes, std::size_t count, const TranslationTable& table) {
  const std::uint8_t* map = table.data();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    bytes[i] = map[bytes[i]];
    bytes[i + 1] = map[bytes[i + 1]];
    bytes[i + 2] = map[bytes[i + 2]];
    bytes[i + 3] = map[bytes[i + 3]];
    bytes[i + 4] = map[bytes[i + 4]];
    bytes[i + 5] = map[bytes[i + 5]];
    bytes[i + 6] = map[bytes[i + 6]];
    bytes[i + 7] = map[bytes[i + 7]];
  }
  for (; i < count; ++i) bytes[i] = map[bytes[i]];
}

StreamResult TranslateStream(int in, int out, const TranslationTable& table,
                             std::vector<std::uint8_t>& buffer, std::string* collected,
                             int& error) {
  if (buffer.size() < kApplyBlock) buffer.resize(kApplyBlock);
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
    if (collected != nullptr) {
      collected->append(block);
    } else if (!WriteAll(out, block)) {
      error = errno;
      return StreamResult::WriteFailed;
    }
  }
}

}  // namespace vorn::tabletool
