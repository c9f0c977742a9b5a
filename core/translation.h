// SPDX-License-Identifier: MIT
// The translation core: the table and its helpers, the filter image format and
// the table file format. Knows no terminal and keeps no state.
#pragma once

#include "core/filter_image.h"
#include "core/host_files.h"
#include "core/table.h"
#include "core/table_file.h"
