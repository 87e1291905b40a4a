# The library installed as C and C++ libraries are: the header, the static and the shared
# library, a CMake package (find_package(pllcfg CONFIG) gives pllcfg::pllcfg) with its
# version file, and pllcfg.pc for pkg-config. Components for the packages: the shared
# library alone in `library`, everything to build with in `development`.
include(CMakePackageConfigHelpers)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pllcfg)

install(TARGETS pllcfg_shared EXPORT pllcfg-targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                NAMELINK_COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS pllcfg_static EXPORT pllcfg-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/pllcfg/pllcfg.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pllcfg
        COMPONENT development)
install(EXPORT pllcfg-targets NAMESPACE pllcfg:: DESTINATION ${config_dir}
        COMPONENT development)

configure_package_config_file(cmake/pllcfg-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/pllcfg-config.cmake INSTALL_DESTINATION ${config_dir})
# One major version keeps the API and the record's first fields.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pllcfg-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pllcfg-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/pllcfg-config-version.cmake
        DESTINATION ${config_dir} COMPONENT development)

# The .pc file finds its prefix from where it lies, so the tree may be installed anywhere
# (cmake --install --prefix DIR) and still be found.
file(RELATIVE_PATH PLLCFG_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" PLLCFG_PC_PREFIX "${PLLCFG_PC_PREFIX}")
# A static link needs the maths library besides the C library, as pllcfg::pllcfg_static
# says too; no C++ runtime.
list(TRANSFORM PLLCFG_LIBM PREPEND -l OUTPUT_VARIABLE PLLCFG_PC_LIBS_PRIVATE)
configure_file(cmake/pllcfg.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pllcfg.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pllcfg.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

# Each package carries the licence and the changelog, as Debian's policy asks.
foreach(package libpllcfg${PROJECT_VERSION_MAJOR}:library libpllcfg-dev:development)
  string(REPLACE ":" ";" package "${package}")
  list(GET package 0 name)
  list(GET package 1 component)
  install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
endforeach()

list(APPEND PLLCFG_INSTALLED_FILES include/pllcfg/pllcfg.h
     ${CMAKE_INSTALL_LIBDIR}/libpllcfg.a ${CMAKE_INSTALL_LIBDIR}/libpllcfg.so
     ${CMAKE_INSTALL_LIBDIR}/libpllcfg.so.${PROJECT_VERSION_MAJOR}
     ${config_dir}/pllcfg-config.cmake ${config_dir}/pllcfg-config-version.cmake
     ${CMAKE_INSTALL_LIBDIR}/pkgconfig/pllcfg.pc)
# Whatever builds the program builds the library that installs with it.
add_dependencies(pllcfg pllcfg_shared pllcfg_static)
