// Helpers for the configurator's tests: a scripted console that keeps a copy
// of the screen each time the program waits for a key (dialogs clear their
// rows when they end, so their look is only seen while they wait), a private
// temporary directory, and COM images built byte by byte.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted.h"
#include "core/table.h"

namespace vorn::testing {

struct Snapshot {
  std::vector<std::string> rows;  // rows[r - 1] is screen row r
  int cursorCol = 0;
  int cursorRow = 0;
  std::uint16_t cursorShape = 0;
  const std::string& Row(int row) const { return rows[static_cast<std::size_t>(row - 1)]; }
  // Columns first..last (1-based, inclusive) of a row.
  std::string Cells(int row, int first, int last) const {
    return Row(row).substr(static_cast<std::size_t>(first - 1),
                           static_cast<std::size_t>(last - first + 1));
  }
};

class SnapshotConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;

  std::uint8_t ReadKey() override {
    // The second byte of an extended key is no new wait for the user.
    if (!KeyWaiting()) {
      Snapshot shot;
      for (int row = 1; row <= screen().Rows(); ++row) shot.rows.push_back(Row(row));
      shot.cursorCol = screen().CursorCol();
      shot.cursorRow = screen().CursorRow();
      shot.cursorShape = screen().CursorShape();
      shots.push_back(std::move(shot));
    }
    return ScriptedConsole::ReadKey();
  }

  std::vector<Snapshot> shots;  // one for each wait for a key, in order
};

// A directory of its own under the system's temporary directory, removed
// with everything in it at the end of the test. Its name holds no dot.
class TempDir {
 public:
  TempDir() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("vornedit" + std::to_string(::getpid()) + "n" + std::to_string(++serial));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A small COM image: a jump, the header at offset 16, the description at 32,
// the internal name at 90 and the table at 100.
struct ImageSpec {
  std::string signature = "VORN10";
  std::string description = "Test table                    ";  // its length is L
  std::string internalName = "TESTNAME";
  TranslationTable table = IdentityTable();
};

inline std::vector<std::uint8_t> BuildImage(const ImageSpec& spec) {
  constexpr std::size_t kHeader = 16, kDescription = 32, kName = 90, kTable = 100;
  std::vector<std::uint8_t> bytes(kTable + 256 + 20, 0x90);
  bytes[0] = 0xEB;
  bytes[1] = 0x20;
  bytes[2] = 0x90;
  bytes[3] = kHeader;
  for (std::size_t i = 0; i < 6; ++i)
    bytes[kHeader + i] = static_cast<std::uint8_t>(spec.signature[i]);
  bytes[kHeader + 6] = kDescription;
  bytes[kHeader + 7] = static_cast<std::uint8_t>(spec.description.size());
  bytes[kHeader + 8] = kName;
  bytes[kHeader + 9] = 0;
  bytes[kHeader + 10] = kTable;
  bytes[kHeader + 11] = 0;
  for (std::size_t i = 0; i < spec.description.size(); ++i) {
    bytes[kDescription + i] = static_cast<std::uint8_t>(spec.description[i]);
  }
  for (std::size_t i = 0; i < 8; ++i)
    bytes[kName + i] = static_cast<std::uint8_t>(spec.internalName[i]);
  for (std::size_t i = 0; i < 256; ++i) bytes[kTable + i] = spec.table[i];
  return bytes;
}

// Keystrokes as data, for tables of cases.
struct Key {
  std::uint8_t code;
  bool extended = false;
  bool isBreak = false;
};
inline Key K(std::uint8_t code) { return Key{code}; }
inline Key X(std::uint8_t scanCode) { return Key{scanCode, true}; }

inline void Script(ScriptedConsole& console, const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    if (key.isBreak) {
      console.PressBreak();
    } else if (key.extended) {
      console.PressExtended(key.code);
    } else {
      console.Press(key.code);
    }
  }
}
inline std::vector<Key> T(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(K(static_cast<std::uint8_t>(c)));
  return keys;
}
inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Box characters as they stand in the cells.
inline std::string Repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}
inline std::string PadTo(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace vorn::testing
