# SPDX-License-Identifier: MIT
# Install rules shared by the folders: programs, stripped the way Debian's
# packaging tools strip them, and documents installed gzipped. Both serve
# `cmake --install` (GNUInstallDirs) and the Debian package alike.
include_guard(GLOBAL)

find_program(VORN_GZIP gzip REQUIRED)

# Installs a program. A stripped install (cmake --install --strip, and CPack,
# which strips) also drops the .comment and .note sections: they hold only
# the compiler's name and build notes.
function(vorn_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT CMAKE_STRIP)
    return()
  endif()
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"${installed}\"
        RESULT_VARIABLE vorn_strip_result)
      if(NOT vorn_strip_result EQUAL 0)
        message(FATAL_ERROR \"could not strip ${installed}\")
      endif()
    endif()")
endfunction()

# vorn_install_gzipped(TARGET DESTINATION FILES...): the target compresses
# each file with gzip -9n, and each is installed to DESTINATION as NAME.gz.
# -n leaves name and time out of the header, so every build gives the same bytes.
function(vorn_install_gzipped target destination)
  set(outputs)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/gz/${name})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gz
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
      COMMAND ${VORN_GZIP} -9nf ${copy}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND outputs ${copy}.gz)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION ${destination})
endfunction()
