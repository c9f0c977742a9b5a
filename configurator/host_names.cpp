// SPDX-License-Identifier: MIT
// The conversion itself is the C library's (core/code_page); here is only the
// rule for names that exist under their bytes rather than their text.
#include "configurator/host_names.h"

#include <unistd.h>

#include "core/host_files.h"

namespace vorn {

namespace {

bool Exists(const std::string& name) {
  return ::access(ResolveExistingName(name).c_str(), F_OK) == 0;
}

}  // namespace

std::string HostFileName(const CodePage& page, std::string_view typed) {
  std::string converted = CodePageNameToLocale(page, typed);
  if (converted == typed) return converted;
  // A file whose name is no text of the locale (made under another encoding)
  // shows as its bytes, and is opened again under them.
  const std::string bytes(typed);
  if (!Exists(converted) && Exists(bytes)) return bytes;
  return converted;
}

std::string ShownFileName(const CodePage& page, std::string_view hostName) {
  return LocaleNameToCodePage(page, hostName, '?');
}

}  // namespace vorn
