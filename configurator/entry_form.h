// SPDX-License-Identifier: MIT
// How the go-to and find commands read an entry or a value typed into a
// field. Pure text to number; nothing here draws or reads a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/code_page.h"

namespace vorn {

// The code of the character that code stands for in from, in to; nothing
// where from leaves code undefined or to lacks the character. The same page
// gives code itself.
std::optional<std::uint8_t> SameCharacterIn(std::uint8_t code, const CodePage& from,
                                            const CodePage& to);

// The forms a field takes, and nothing else:
//   one to three decimal digits, up to 255 (256 and more are refused, not
//     cut as the table-file reader cuts them);
//   x or 0x, in either case, and one or two hexadecimal digits in either case;
//   one character that is no decimal digit: its code in page, the character
//     being the one that typed shows (a code of typed); a character page
//     lacks is refused.
// No blanks around a form.
std::optional<std::uint8_t> ParseEntryForm(std::string_view text, const CodePage& typed,
                                           const CodePage& page);

}  // namespace vorn
