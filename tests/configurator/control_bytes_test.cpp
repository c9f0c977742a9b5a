// SPDX-License-Identifier: MIT
// Bytes that a terminal would take as commands (ESC, BEL, DEL and the other
// control codes), coming from a file or a file name, reach the screen as
// cells of their code page 437 glyphs: in a message, the description, the
// internal name and a listed name, each cell holds the byte, the terminal is
// given a printable character for it, and none acts as a command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "configurator/shell.h"
#include "console/keys.h"
#include "core/code_page.h"
#include "vornedit_test_support.h"

namespace vorn {
namespace {

using testing::ImageSpec;
using testing::SnapshotConsole;

// Bytes a terminal would obey: a colour, a screen clear, a title, the bell, DEL.
const std::string kName = "\x1b]0;x\x07\x01\x7f";  // 8: the internal name
const std::string kDescription =
    "A\x1b[2J\x07"
    "B\x1b[31mC\x7f"
    "D";  // 13

class ControlBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  testing::TempDir dir_;
  std::filesystem::path old_;
  ConfiguratorState state_;
  SnapshotConsole console_;
};

bool IsControl(char32_t ch) { return ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0); }

// The control bytes of the file reached cells (so there is something to
// check): each one in some screen the run showed. The terminal is given the
// glyph of every cell's code, never a control character; and no byte was
// written as a command to the screen (a BEL written as text rings the bell).
void ExpectOnlyGlyphs(SnapshotConsole& console, std::string_view controls) {
  std::string reached;
  for (std::size_t shot = 0; shot < console.shots.size(); ++shot) {
    for (const std::string& row : console.shots[shot].rows) {
      for (const char cell : row) {
        const auto code = static_cast<std::uint8_t>(cell);
        EXPECT_FALSE(IsControl(CodePage437Glyphs()[code]))
            << "shot " << shot << " cell " << int{code};
        if (controls.find(cell) != std::string_view::npos &&
            reached.find(cell) == std::string::npos)
          reached += cell;
      }
    }
  }
  for (const char control : controls) {
    EXPECT_NE(reached.find(control), std::string::npos)
        << "byte " << int{static_cast<unsigned char>(control)} << " is in no cell";
  }
  EXPECT_EQ(console.screen().TakeBells(), 0) << "a byte acted as the bell";
}

TEST_F(ControlBytes, TheDescriptionAndTheInternalNameAreCellsOfGlyphs) {
  ImageSpec spec;
  spec.internalName = kName;
  spec.description = kDescription;
  testing::WriteFile("CTL.COM", testing::BuildImage(spec));
  console_.PressExtended(keys::kF3);
  EXPECT_EQ(RunConfigurator(state_, console_, {"CTL.COM"}), EditorExitCode::Quit);
  ASSERT_FALSE(console_.shots.empty());
  const std::string& header = console_.shots[0].Row(1);
  EXPECT_NE(header.find("Internal name: " + kName), std::string::npos);
  EXPECT_NE(header.find(kDescription), std::string::npos);
  // The glyphs the terminal gets for them.
  EXPECT_EQ(CodePage437Glyphs()[0x1B], U'\u2190');
  EXPECT_EQ(CodePage437Glyphs()[0x07], U'\u2022');
  EXPECT_EQ(CodePage437Glyphs()[0x7F], U'\u2302');
  ExpectOnlyGlyphs(console_, "\x1b\x07\x01\x7f");
}

TEST_F(ControlBytes, TheSignatureInAMessageIsCellsOfGlyphs) {
  ImageSpec spec;
  spec.signature = "\x1b[31m\x7f";
  testing::WriteFile("ESC.COM", testing::BuildImage(spec));
  console_.Press(' ').Press(keys::kEsc).Press(' ');
  EXPECT_EQ(RunConfigurator(state_, console_, {"ESC.COM"}), EditorExitCode::Cancelled);
  ASSERT_FALSE(console_.shots.empty());
  EXPECT_EQ(console_.shots[0].Row(12),
            testing::PadTo("\xB3 Unknown programme version \x1b[31m\x7f \xB3", 80));
  ExpectOnlyGlyphs(console_, "\x1b\x7f");
}

// A listed name never puts a control byte on the terminal: each of its
// bytes, a control code too, stands in its cell as its glyph.
TEST_F(ControlBytes, ListedNamesPutNoControlByteOnTheTerminal) {
  const std::string odd = "\x01\x1b[5m\x07.COM";
  testing::WriteFile(odd, testing::BuildImage(ImageSpec()));
  console_.Type("*").Press(keys::kEnter);  // the listing of *.COM
  console_.Press(' ');                     // ends the listing
  console_.Press(keys::kEsc).Press(' ');   // the prompt again, cancelled
  console_.Press(keys::kEsc).Press(' ');   // and once more, which ends the run
  EXPECT_EQ(RunConfigurator(state_, console_, {}), EditorExitCode::Cancelled);
  const testing::Snapshot* listing = nullptr;
  for (const testing::Snapshot& shot : console_.shots) {
    if (shot.Row(19).find("Hit space bar") != std::string::npos) listing = &shot;
  }
  ASSERT_NE(listing, nullptr);
  EXPECT_NE(listing->Row(12).find(odd), std::string::npos) << "the name is listed as its glyphs";
  ExpectOnlyGlyphs(console_, "\x01\x1b\x07");
}

}  // namespace
}  // namespace vorn
