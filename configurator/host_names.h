// SPDX-License-Identifier: MIT
// vornedit's file names at the edge of the file system: what the user types
// and sees is text of the display code page, what the file system holds is
// text in the locale's encoding. Messages keep the name as the user typed it.
#pragma once

#include <string>
#include <string_view>

#include "core/code_page.h"

namespace vorn {

// The name to open or create for a name typed in page. A name the locale
// cannot express, or a byte name of an existing file that the conversion
// would miss, stays as its bytes.
std::string HostFileName(const CodePage& page, std::string_view typed);

// A name found in the file system as text of page: a character the page
// lacks shows as '?'; a name that is not valid text keeps its bytes.
std::string ShownFileName(const CodePage& page, std::string_view hostName);

}  // namespace vorn
