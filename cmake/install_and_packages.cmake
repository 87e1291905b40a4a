# Installation: the executable and its manual page, which carries the version; on
# Windows the executable, a short text on how to start it, the licence and the notices
# of the runtimes linked into it, side by side.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
if(WIN32)
  set(PLLCFG_INSTALLED_PROGRAM pllcfg.exe)
  set(PLLCFG_INSTALLED_FILES pllcfg.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
  install(TARGETS pllcfg RUNTIME DESTINATION .)
  configure_file(packaging/windows-readme.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  # What the C and C++ runtimes linked into pllcfg.exe (winpthreads among them) ask for.
  configure_file(packaging/notices/windows.txt ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
                ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION .)
else()
  set(PLLCFG_INSTALLED_PROGRAM ${CMAKE_INSTALL_BINDIR}/pllcfg)
  set(PLLCFG_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/pllcfg ${CMAKE_INSTALL_MANDIR}/man1/pllcfg.1.gz
                             ${CMAKE_INSTALL_DOCDIR}/changelog.gz ${CMAKE_INSTALL_DOCDIR}/copyright)
  install(TARGETS pllcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  include(${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake)
endif()
if(PLLCFG_SHARED_LIBRARY)
  include(${PROJECT_SOURCE_DIR}/cmake/library_install.cmake)
endif()

# `cpack` in the build directory makes the Debian packages, or on Windows a ZIP.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME pllcfg)
set(CPACK_PACKAGE_CONTACT "pllcfg developers <pllcfg@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "divider register calculator for the Si5328 clock multiplier")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Given one output frequency in MHz, pllcfg computes the output, feedback and\n\
input divider ratios of the Si5328 clock multiplier for a fixed frequency\n\
plan and prints them, bit-exact on every machine, for hardware and FPGA\n\
engineers to encode into a board configuration.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A cross-built package is for the target its toolchain file names, not for the builder.
if(CMAKE_CROSSCOMPILING AND PLLCFG_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PLLCFG_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)  # the program and the shared library; never the static one
if(PLLCFG_SHARED_LIBRARY)
  # As Debian splits a library: the program, the shared library named by its soname,
  # and what building against it needs.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program library development)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME pllcfg)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libpllcfg${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "divider register calculator for the Si5328 (shared library)\n\
The pllcfg library computes the output, feedback and input divider ratios of\n\
the Si5328 clock multiplier for one output frequency, bit-exact on every\n\
machine, behind a small C API that is safe from any thread.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libpllcfg-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
      "libpllcfg${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "divider register calculator for the Si5328 (development files)\n\
The header, the static library, the CMake package and the pkg-config file\n\
for building C and C++ programs on the pllcfg library, which computes the\n\
divider ratios of the Si5328 clock multiplier for one output frequency.")
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/library/triggers)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_without_ldconfig_calls.cmake)
endif()
include(CPack)
