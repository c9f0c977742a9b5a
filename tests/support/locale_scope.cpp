// SPDX-License-Identifier: MIT
#include "tests/support/locale_scope.h"

#include <clocale>

namespace vorn::testing {

// Copies the current LC_CTYPE name before switching, since setlocale may overwrite its buffer;
// destruction sets it back.
LocaleScope::LocaleScope(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) {
  ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
}

LocaleScope::~LocaleScope() { std::setlocale(LC_CTYPE, old_.c_str()); }

}  // namespace vorn::testing
