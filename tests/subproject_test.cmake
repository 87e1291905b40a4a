# pllcfg taken in by a parent build, add_subdirectory and FetchContent alike
# (tests/subproject): the parent links pllcfg::pllcfg and pllcfg::pllcfg_static and runs
# both, and pllcfg leaves the rest of the parent alone: no test in its ctest, no build
# type or install folder in its cache, no compile flag on its sources, no package
# target, nothing in its install.
# cmake -DSOURCE_DIR=... -DWORK=... -DC_COMPILER=... -P subproject_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_or_fail.cmake)

foreach(taken_in_by add_subdirectory FetchContent)
  set(build "${WORK}/${taken_in_by}")
  file(REMOVE_RECURSE "${build}")
  run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/subproject" -B "${build}"
      "-DPLLCFG_SOURCE=${SOURCE_DIR}" "-DTAKEN_IN_BY=${taken_in_by}"
      "-DCMAKE_C_COMPILER=${C_COMPILER}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
  run("${CMAKE_COMMAND}" --build "${build}" -j2)
  foreach(target pllcfg pllcfg_static)
    run("${build}/consumer_on_${target}")
  endforeach()

  set(faults "")
  run("${CMAKE_CTEST_COMMAND}" --test-dir "${build}" -N)
  if(NOT out MATCHES "Total Tests: 0")
    string(APPEND faults "\n  the parent's ctest lists pllcfg's tests")
  endif()
  file(STRINGS "${build}/CMakeCache.txt" cache REGEX "^CMAKE_(BUILD_TYPE|INSTALL_LIBDIR)[:=]")
  if(NOT cache STREQUAL "CMAKE_BUILD_TYPE:STRING=")
    string(APPEND faults "\n  the parent's cache holds ${cache}")
  endif()
  file(READ "${build}/compile_commands.json" commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    string(JSON command GET "${commands}" ${i} command)
    if(file MATCHES "consumer\\.c$" AND command MATCHES " (-D|-W|-std|-f)|/src |json-include")
      string(APPEND faults "\n  the parent's source is compiled with pllcfg's flags: ${command}")
    endif()
  endforeach()
  run("${CMAKE_COMMAND}" --build "${build}" --target help)
  if(out MATCHES "\\.\\.\\. package")
    string(APPEND faults "\n  the parent has a package target")
  endif()
  run("${CMAKE_COMMAND}" --install "${build}" --prefix "${build}/installed")
  file(GLOB_RECURSE installed RELATIVE "${build}/installed" "${build}/installed/*")
  if(NOT installed STREQUAL "bin/consumer_on_pllcfg_static")
    string(APPEND faults "\n  the parent's install holds ${installed}")
  endif()
  if(faults)
    message(FATAL_ERROR "pllcfg taken in by ${taken_in_by}:${faults}")
  endif()
  message(STATUS "taken in by ${taken_in_by}: both targets link and run, the parent untouched")
endforeach()
file(REMOVE_RECURSE "${WORK}")
