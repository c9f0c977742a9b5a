// SPDX-License-Identifier: MIT
// A table from a file that is either a COM file (filter or driver) or a table
// file, told apart by content: the signature at the offset in byte 3 makes it
// a COM file, anything else is read as a table file, which stops at its first
// bad line. Each kind fails as its own reader does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/filter_image.h"
#include "core/host_files.h"
#include "core/table.h"
#include "core/table_file.h"

namespace vorn {

enum class TableSourceKind { ComFile, TableFile };

struct TableSource {
  TableSourceKind kind = TableSourceKind::TableFile;
  Flavour flavour = Flavour::Filter;  // of a COM file
  std::string description;            // a COM file's L bytes as stored; a table file's D line
  std::string internalName;           // a COM file's 8 bytes; a table file has none
  TranslationTable table = IdentityTable();
};

struct TableSourceRead {
  std::optional<TableSource> source;  // set when the file was read whole
  // What ended the read otherwise: ImageNotFound or ImageReadError for the
  // file itself, InvalidFormat for a COM file, or the table-file reader's
  // problem (never MultipleDescriptions: the later D line wins).
  std::variant<ImageReadResult, TableFileProblem> problem = ImageReadResult::ImageNotFound;
  std::string excerpt;  // of the bad line of a table file
};

// The whole content of a file as a table source.
TableSourceRead ParseTableSource(std::string_view bytes);

// Reads the file name (a regular file, a pipe or a device) as a table
// source; a table file is read in blocks, whatever its size.
TableSourceRead ReadTableSource(const std::string& name, NameLookup lookup = NameLookup::CaseBlind);

}  // namespace vorn
