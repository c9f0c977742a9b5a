// SPDX-License-Identifier: MIT
// Helpers for the core's file tests on top of the shared temporary directory:
// running a piece of code as an unprivileged user (root may write a mode 444
// file, so such tests drop to "nobody") or under a file size limit, and a file
// whose read fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace vorn::testing {

// Runs body in a child process, as user and group 65534 when the test runs as
// root, and gives back body's result (or -1 if the child did not end normally).
int RunAsNobody(const std::function<int()>& body);
// Runs body in a child process with writes past maxFileBytes refused (EFBIG).
int RunWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body);

bool RunningAsRoot();

// A file whose read fails with an I/O error: this process's memory read at
// offset 0. Empty when the system does not behave so (the test then skips).
std::string FileThatFailsToRead();

}  // namespace vorn::testing
