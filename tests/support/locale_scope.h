// SPDX-License-Identifier: MIT
// The character type of the locale (LC_CTYPE) switched for one test and back
// again, for tests of names in the locale's encoding.
#pragma once

#include <string>

namespace vorn::testing {

class LocaleScope {
 public:
  explicit LocaleScope(const char* name);
  ~LocaleScope();
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;
  bool ok() const { return ok_; }  // the locale was there and is in use

 private:
  std::string old_;
  bool ok_ = false;
};

}  // namespace vorn::testing
