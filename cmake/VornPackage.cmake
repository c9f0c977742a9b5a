# SPDX-License-Identifier: MIT
# The Debian package of the Vorn tools: vornedit, vornship and vorntable with
# their man pages, the examples, changelog and copyright file, as the install rules of
# their folders place them (GNUInstallDirs). `make package` runs cpack -G DEB in a build
# made with the flags of dpkg-buildflags.
include_guard(GLOBAL)

# Whoever builds the package for a distribution names themselves here.
set(VORN_PACKAGE_MAINTAINER "The Vorn tools developers <vorn-tools@example.org>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vorn")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Vorn tools developers")
set(CPACK_PACKAGE_CONTACT "${VORN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "editor and shell tools for the translation tables of Vorn filters and drivers")
# The long description; its first line in the control file is the summary.
set(CPACK_PACKAGE_DESCRIPTION
    "vornedit is a full-screen terminal editor for the 256-entry character\n"
    "translation table inside a Vorn filter or resident driver (a small DOS\n"
    "COM program). vornship moves a table and its description between such\n"
    "COM images and plain-text table files, optionally inverting it.\n"
    "vorntable makes a table file from two code pages, translates files\n"
    "through a table as the filter does, and shows, compares and checks\n"
    "tables.\n"
    "A sample filter and resident driver, with their nasm sources and table\n"
    "files, are installed as examples.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME "vorn")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vorn_1.1_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Completion needs bash-completion; the example programs run in DOSBox.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, dosbox")

# The run-time libraries are found from the binaries when dpkg-shlibdeps is
# there to look. Without it, these are what the programs link dynamically:
# the C library (all three) and ncursesw with its terminfo library (vornedit); the
# C++ runtime is linked in. The package check compares the two lists.
set(VORN_FALLBACK_DEPENDS "libc6 (>= 2.35), libncursesw6 (>= 6), libtinfo6 (>= 6)")
file(WRITE ${PROJECT_BINARY_DIR}/fallback-depends.txt "${VORN_FALLBACK_DEPENDS}\n")
find_program(VORN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VORN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VORN_FALLBACK_DEPENDS}")
endif()

include(CPack)
