# The Debian package of the Vorn tools: vornedit and vornship with their man
# pages, as the install rules of their folders place them (GNUInstallDirs).
# `make package` runs cpack -G DEB in the build directory.
include_guard(GLOBAL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vorn")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Vorn tools developers")
set(CPACK_PACKAGE_CONTACT "The Vorn tools developers <vorn-tools@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "editor and transfer tool for the translation tables of Vorn filters and drivers")
# The long description; its first line in the control file is the summary.
set(CPACK_PACKAGE_DESCRIPTION
    "vornedit is a full-screen terminal editor for the 256-entry character\n"
    "translation table inside a Vorn filter or resident driver (a small DOS\n"
    "COM program). vornship moves a table and its description between such\n"
    "COM images and plain-text table files, optionally inverting it.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME "vorn")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vorn_1.1_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")

# The run-time libraries (ncursesw, libc) are found from the binaries when
# dpkg-shlibdeps is there to look; without it the usual Debian names stand.
find_program(VORN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VORN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
endif()

include(CPack)
