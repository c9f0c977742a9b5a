// SPDX-License-Identifier: MIT
// The banner vornedit leaves on the normal screen at every end of a run, the
// one copy the tests compare with: in-process and in a real terminal.
#pragma once

#include <string_view>

namespace vorn::testing {

inline constexpr std::string_view kEditorBanner =
    "Vornedit 1.1 - translation filter/driver configurator\n"
    "\n"
    "Written by the developers of the Vorn tools.\n"
    "\n"
    "Free software under the MIT licence: use, copy, change and pass it on,\n"
    "keeping the copyright and licence notice with every copy.\n"
    "There is no warranty of any kind: keep a copy of every COM file and\n"
    "table file before you change it.\n"
    "\n";

inline constexpr std::string_view kEditorBannerFirstLine =
    kEditorBanner.substr(0, kEditorBanner.find('\n'));

}  // namespace vorn::testing
