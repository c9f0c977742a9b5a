# SPDX-License-Identifier: MIT
# Dependencies come from Debian packages; a missing one is named with its package.
include_guard(GLOBAL)
# Macros, so that what find_package sets is seen by the caller.

macro(vorn_require_gtest)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR
      "GoogleTest was not found. Install the Debian package libgtest-dev "
      "(and libgmock-dev), or run `make deps`; or configure with "
      "-DVORN_BUILD_TESTS=AUTO or OFF to build without the tests.")
  endif()
  include(GoogleTest)
endmacro()

macro(vorn_require_benchmark)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR
      "Google Benchmark was not found. Install the Debian package "
      "libbenchmark-dev, or run `make deps`; or configure with "
      "-DVORN_BUILD_BENCH=AUTO or OFF to build without the benchmarks.")
  endif()
endmacro()

# vorn_want_gtest(RESULT) and vorn_want_benchmark(RESULT): whether the tests
# (the benchmarks) are built, as VORN_BUILD_TESTS (VORN_BUILD_BENCH) says: ON
# requires the library, AUTO takes it where it is installed and says so
# where not.
macro(vorn_want_gtest result)
  if(VORN_BUILD_TESTS STREQUAL "AUTO")
    find_package(GTest QUIET)
    set(${result} ${GTest_FOUND})
    if(GTest_FOUND)
      include(GoogleTest)
    else()
      message(STATUS "GoogleTest not found: the tests are not built "
                     "(make test or make deps installs libgtest-dev)")
    endif()
  elseif(VORN_BUILD_TESTS)
    vorn_require_gtest()
    set(${result} TRUE)
  else()
    set(${result} FALSE)
  endif()
endmacro()

macro(vorn_want_benchmark result)
  if(VORN_BUILD_BENCH STREQUAL "AUTO")
    find_package(benchmark QUIET)
    set(${result} ${benchmark_FOUND})
    if(NOT benchmark_FOUND)
      message(STATUS "Google Benchmark not found: the benchmarks are not built "
                     "(make test or make deps installs libbenchmark-dev)")
    endif()
  elseif(VORN_BUILD_BENCH)
    vorn_require_benchmark()
    set(${result} TRUE)
  else()
    set(${result} FALSE)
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
