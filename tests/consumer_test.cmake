# Installs the build into a fresh prefix and builds C programs on what was installed, the
# ways a user's build finds a library: the consumer with find_package, the consumer again
# with pkg-config, and the README's example exactly as printed, whose output must be the
# one the README shows.
# cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DC_COMPILER=... -DPKG_CONFIG=...
#       -DLIBDIR=... -P consumer_test.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nexited ${status}:\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
set(work "${PREFIX}-work")
file(REMOVE_RECURSE "${work}")

# find_package(pllcfg CONFIG) and pllcfg::pllcfg.
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/consumer" -B "${work}/cmake"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_C_COMPILER=${C_COMPILER}")
run("${CMAKE_COMMAND}" --build "${work}/cmake")
run("${work}/cmake/consumer")
message(STATUS "find_package: ${out}")

# pkg-config --cflags --libs pllcfg, as a Makefile would use it.
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
run("${PKG_CONFIG}" --cflags --libs pllcfg)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("${C_COMPILER}" -std=c99 -Wall -Wextra -Wpedantic -Werror "${SOURCE_DIR}/tests/consumer/consumer.c"
    ${flags} -o "${work}/consumer-pkg-config")
run("${work}/consumer-pkg-config")
message(STATUS "pkg-config: ${out}")

# The README's example: its C block compiled with its own build line, its output compared
# with the block that shows it.
# The first block of each kind in the section, by awk: C code is no CMake list.
file(MAKE_DIRECTORY "${work}/example")
execute_process(
  COMMAND awk -v dir=${work}/example [[
    /^## / { section = ($0 == "## Use it from C or C++") }
    section && /^```/ {
      if (fence) { fence = 0; taken[kind] = 1; next }
      fence = 1; kind = substr($0, 4); next
    }
    section && fence && !taken[kind] {
      file = dir "/" (kind == "c" ? "example.c" : kind == "sh" ? "build.sh" : "shown.txt")
      print > file
    }]] "${SOURCE_DIR}/README.md")
file(READ "${work}/example/build.sh" build_line)
file(READ "${work}/example/shown.txt" shown)
if(NOT EXISTS "${work}/example/example.c" OR shown STREQUAL ""
   OR NOT build_line MATCHES "pkg-config --cflags --libs pllcfg")
  message(FATAL_ERROR "README: no C example, build line and output under 'Use it from C or C++'")
endif()
string(STRIP "${build_line}" build_line)
execute_process(COMMAND sh -c "${build_line}" WORKING_DIRECTORY "${work}/example"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the README's example, built and run with\n${build_line}\nexited ${status}:\n${out}${err}")
endif()
if(NOT out STREQUAL shown)
  message(FATAL_ERROR "the README's example printed\n${out}\nwhere the README shows\n${shown}")
endif()
message(STATUS "README example: ${out}")
file(REMOVE_RECURSE "${PREFIX}" "${work}")
