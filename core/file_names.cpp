// SPDX-License-Identifier: MIT
// The conversion itself is the C library's (core/code_page); here are only
// the rules for names that exist under their bytes rather than their text,
// and for names shown with a stand-in.
#include "core/file_names.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/dos_names.h"
#include "core/host_files.h"

namespace vorn {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;

// The given name's own characters for the typed name's part up to its last
// stand-in, when that part is what shows for them; the rest as typed.
std::optional<std::string> FromGivenName(const CodePage& page, std::string_view typed,
                                         std::string_view given) {
  const std::size_t last = typed.rfind(kNameStandIn);
  if (given.empty() || last == std::string_view::npos) return std::nullopt;
  const std::optional<std::u32string> characters = DecodeLocaleText(given);
  if (!characters || characters->size() <= last) return std::nullopt;
  // A name that is valid text shows one code for each of its characters.
  const std::size_t head = last + 1;
  if (ShownFileName(page, given).compare(0, head, typed.substr(0, head)) != 0) return std::nullopt;
  const std::optional<std::string> bytes =
      EncodeLocaleText(std::u32string_view(*characters).substr(0, head));
  if (!bytes) return std::nullopt;
  return *bytes + CodePageNameToLocale(page, typed.substr(head));
}

// A name as it is typed back from the file listing: the listing draws a
// control code as its glyph, which no key types, so the stand-in takes its
// place as it does for a letter the code page lacks.
std::string ListedFileName(const CodePage& page, std::string_view hostName) {
  std::string shown = ShownFileName(page, hostName);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < kFirstPrintable) c = kNameStandIn;
  }
  return shown;
}

// The folder that a typed folder part (empty, or ending in "/") names: with
// the stand-in in its last name, the folder beside it that shows so
// (exactly, else without regard to case; the first in byte order).
std::string HostFolder(const CodePage& page, std::string_view typed) {
  const std::string converted = CodePageNameToLocale(page, typed);
  if (typed.size() < 2 || typed.find(kNameStandIn) == std::string_view::npos) return converted;
  if (FileFound(converted)) return converted;
  const std::string_view path = typed.substr(0, typed.size() - 1);
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string parent = CodePageNameToLocale(page, path.substr(0, start));
  const std::string_view last = path.substr(start);
  std::vector<std::string> folders;
  ForEachEntry(parent.empty() ? std::string(".") : ResolveExistingName(parent),
               [&](const DirectoryEntry& entry) {
                 if (entry.IsDirectory()) folders.emplace_back(entry.name);
               });
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    if (ListedFileName(page, folder) == last) return parent + folder + "/";
  }
  for (const std::string& folder : folders) {
    if (SameNameIgnoringCase(ListedFileName(page, folder), last)) return parent + folder + "/";
  }
  return converted;
}

// The file of the typed name's folder that shows as its last part.
std::optional<std::string> FromFolder(const CodePage& page, std::string_view typed) {
  const std::size_t slash = typed.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string folder = HostFolder(page, typed.substr(0, start));
  const std::string_view base = typed.substr(start);
  const std::vector<std::string> names = SearchDirectory(folder + "*");
  for (const std::string& name : names) {
    if (ListedFileName(page, name) == base) return folder + name;
  }
  const std::string baseText = CodePageNameToLocale(page, base);
  for (const std::string& name : names) {
    if (SameNameIgnoringCase(CodePageNameToLocale(page, ListedFileName(page, name)), baseText)) {
      return folder + name;
    }
  }
  return std::nullopt;
}

// The host name of a name shown in page.
std::string ResolveShownName(const CodePage& page, std::string_view typed, std::string_view given) {
  std::string converted = CodePageNameToLocale(page, typed);
  if (converted == typed) return converted;
  const bool standIn = typed.find(kNameStandIn) != std::string_view::npos;
  if (standIn) {
    if (std::optional<std::string> name = FromGivenName(page, typed, given)) return *name;
  }
  // A file whose name is no text of the locale (made under another encoding)
  // shows as its bytes, and is opened again under them.
  const std::string bytes(typed);
  if (FileFound(converted)) return converted;
  if (FileFound(bytes)) return bytes;
  if (standIn) {
    if (std::optional<std::string> name = FromFolder(page, typed)) return *name;
  }
  return converted;
}

}  // namespace

FileName TypedName(std::string typed, std::string folded) {
  FileName name;
  name.bytes = std::move(typed);
  name.folded = std::move(folded);
  return name;
}

FileName ShownName(const CodePage& page, std::string shown, std::string given) {
  FileName name;
  name.bytes = std::move(given);
  name.shown = std::move(shown);
  name.page = &page;
  return name;
}

std::string ResolveFileName(const FileName& name) {
  if (name.page != nullptr) return ResolveShownName(*name.page, name.shown, name.bytes);
  if (name.folded.empty()) return name.bytes;
  if (name.bytes == name.folded || name.bytes.empty() || !EntryExists(name.bytes)) {
    return name.folded;
  }
  return name.bytes;
}

std::vector<std::string> SearchDirectoryAsShown(const CodePage& page, std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view folder = pattern.substr(0, start);
  const std::string_view base = pattern.substr(start);
  const std::string hostFolder = HostFolder(page, folder);
  if (base.find(kNameStandIn) == std::string_view::npos)
    return SearchDirectory(hostFolder + CodePageNameToLocale(page, base));
  // The stand-in is no text of the locale, so the pattern is matched as
  // code page bytes against each name as it is listed.
  std::vector<std::string> names;
  for (std::string& name : SearchDirectory(hostFolder + "*")) {
    if (MatchesWildcard(base, ListedFileName(page, name))) names.push_back(std::move(name));
  }
  return names;
}

std::string ShownFileName(const CodePage& page, std::string_view hostName) {
  return LocaleNameToCodePage(page, hostName, kNameStandIn);
}

std::string InternalNameSource(const CodePage& page, std::string_view shown,
                               std::string_view hostName) {
  if (shown.find(kNameStandIn) == std::string_view::npos) return std::string(shown);
  return LocaleNameToCodePage(page, hostName, '_');
}

std::string LocaleNameToCodePage(const CodePage& page, std::string_view name, char lacking) {
  const std::optional<std::u32string> characters = DecodeLocaleText(name);
  if (!characters) return std::string(name);
  std::string codes;
  codes.reserve(characters->size());
  for (char32_t ch : *characters) {
    const std::optional<std::uint8_t> code = CodeOfCharacter(page, ch);
    codes.push_back(code ? static_cast<char>(*code) : lacking);
  }
  return codes;
}

std::string CodePageNameToLocale(const CodePage& page, std::string_view codes) {
  std::u32string characters;
  characters.reserve(codes.size());
  for (char c : codes) {
    const char32_t ch = page.characters[static_cast<std::uint8_t>(c)];
    if (ch == 0 && c != '\0') return std::string(codes);
    characters.push_back(ch);
  }
  std::optional<std::string> text = EncodeLocaleText(characters);
  return text ? *text : std::string(codes);
}

std::string CodePage437Name(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  const std::optional<std::u32string> text = DecodeLocaleText(name);
  if (!text) return std::string(name);
  return LocaleNameToCodePage(CodePage437(), name, '_');
}

}  // namespace vorn
