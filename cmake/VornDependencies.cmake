# SPDX-License-Identifier: MIT
# Dependencies come from Debian packages; a missing one is named with its package.
include_guard(GLOBAL)
# Macros, so that what find_package sets is seen by the caller.

macro(vorn_require_gtest)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR
      "GoogleTest was not found. Install the Debian package libgtest-dev "
      "(and libgmock-dev), or run `make deps`.")
  endif()
  include(GoogleTest)
endmacro()

macro(vorn_require_benchmark)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR
      "Google Benchmark was not found. Install the Debian package "
      "libbenchmark-dev, or run `make deps`.")
  endif()
endmacro()

macro(vorn_require_curses)
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses QUIET)
  if(NOT CURSES_FOUND)
    message(FATAL_ERROR
      "ncursesw was not found. Install the Debian package libncurses-dev, "
      "or run `make deps`.")
  endif()
endmacro()
