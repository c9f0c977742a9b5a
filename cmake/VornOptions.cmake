# SPDX-License-Identifier: MIT
# One place for the language standard, warnings and include paths of every target.
include_guard(GLOBAL)

function(vorn_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    # Each function and datum in a section of its own, so that the programs'
    # --gc-sections leaves out what they never call.
    -ffunction-sections -fdata-sections)
  if(VORN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # The generated headers (core/version.h) sit in the build tree beside the sources.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
endfunction()

# Programs start in about the time of a process that does nothing: the C++
# runtime is linked in statically, so no dynamic loading of libstdc++ happens,
# and the parts of it that nothing calls are left out (fewer relocations and
# symbol look-ups at start). The C library stays shared, so that its security
# updates reach the programs.
function(vorn_static_runtime target)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
endfunction()
