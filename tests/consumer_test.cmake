# Installs the build into a fresh prefix and builds programs on what was installed, the
# ways a user's build finds a library: the C consumer with find_package, on the shared
# and on the static library, and again with pkg-config; a C++ program with JSON code of
# its own on the static library; and the README's example exactly as printed, installed
# as it says into a home of its own, whose output must be the one the README shows.
# cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DC_COMPILER=... -DCXX_COMPILER=...
#       -DCXX_FLAGS=... -DAR=... -DJSON_INCLUDE=... -DPKG_CONFIG=... -DLIBDIR=...
#       -P consumer_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_or_fail.cmake)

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
run("${work}/cmake/consumer_static")
message(STATUS "find_package, static: ${out}")

# pkg-config --cflags --libs pllcfg, as a Makefile would use it.
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
run("${PKG_CONFIG}" --cflags --libs pllcfg)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("${C_COMPILER}" -std=c99 -Wall -Wextra -Wpedantic -Werror "${SOURCE_DIR}/tests/consumer/consumer.c"
    ${flags} -o "${work}/consumer-pkg-config")
run("${work}/consumer-pkg-config")
message(STATUS "pkg-config: ${out}")

# A C++ caller whose own code uses nlohmann/json with its exceptions, linked with
# libpllcfg.a before its own archive and after it: the library's insides are its own,
# so the caller's exception reaches the caller's handler either way.
set(caller "${SOURCE_DIR}/tests/consumer/json_caller.cpp")
separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
list(APPEND flags -std=c++20 "-I${PREFIX}/include" "-I${JSON_INCLUDE}")
run("${CXX_COMPILER}" ${flags} -c "${caller}" -o "${work}/own.o")
run("${AR}" rcs "${work}/libown.a" "${work}/own.o")
run("${CXX_COMPILER}" ${flags} -DJSON_CALLER_MAIN -c "${caller}" -o "${work}/main.o")
set(static "${PREFIX}/${LIBDIR}/libpllcfg.a")
foreach(order "${static};${work}/libown.a" "${work}/libown.a;${static}")
  run("${CXX_COMPILER}" ${flags} "${work}/main.o" ${order} -o "${work}/json-caller")
  run("${work}/json-caller")
endforeach()
message(STATUS "a caller's own JSON exception, in both link orders: ${out}")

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
      name = kind == "c" ? "example.c" : kind == "sh" ? "build.sh" : kind == "" ? "shown.txt" : ""
      if (name != "") print > (dir "/" name)
    }]] "${SOURCE_DIR}/README.md")
file(READ "${work}/example/build.sh" build_line)
file(READ "${work}/example/shown.txt" shown)
if(NOT EXISTS "${work}/example/example.c" OR shown STREQUAL ""
   OR NOT build_line MATCHES "pkg-config --cflags --libs pllcfg")
  message(FATAL_ERROR "README: no C example, build line and output under 'Use it from C or C++'")
endif()
# As a user without root runs it: into ~/.local, found through PKG_CONFIG_PATH and, at
# run time, the rpath the build line sets.
file(MAKE_DIRECTORY "${work}/home")
set(ENV{HOME} "${work}/home")
unset(ENV{LD_LIBRARY_PATH})
unset(ENV{PKG_CONFIG_PATH})
file(CREATE_LINK "${BUILD_DIR}" "${work}/example/build" SYMBOLIC)
execute_process(COMMAND sh -c "${build_line}" WORKING_DIRECTORY "${work}/example"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the README's example, built and run with\n${build_line}\nexited ${status}:\n${out}${err}")
endif()
# What the example printed comes last, after what the install said.
string(LENGTH "${out}" printed)
string(LENGTH "${shown}" expected)
if(printed LESS expected)
  set(expected ${printed})
endif()
math(EXPR from "${printed} - ${expected}")
string(SUBSTRING "${out}" ${from} -1 example_out)
if(NOT example_out STREQUAL shown)
  message(FATAL_ERROR "the README's lines printed\n${out}\nwhere the README shows\n${shown}")
endif()
message(STATUS "README example: ${example_out}")
file(REMOVE_RECURSE "${PREFIX}" "${work}")
