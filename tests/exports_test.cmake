# A library offers the C API and nothing else: no defined global or weak symbol outside
# pllcfg_*, in the shared library's dynamic table (nm -D) or in any object of the static
# one (nm -g), where a caller's link could bind to it or it to a caller's.
# cmake -DNM=... -DLIBRARY=... -DKIND=shared|static -P exports_test.cmake
set(table -D)
if(KIND STREQUAL "static")
  set(table -g)
endif()
execute_process(COMMAND "${NM}" ${table} --defined-only "${LIBRARY}" OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${table} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(api "")
foreach(line IN LISTS lines)
  if(line MATCHES ":$")  # an archive member's name
    continue()
  endif()
  string(REGEX REPLACE ".* " "" name "${line}")
  if(name MATCHES "^pllcfg_")
    list(APPEND api ${name})
  else()
    message(FATAL_ERROR "${LIBRARY} offers ${name}, which is not the API")
  endif()
endforeach()
list(LENGTH api count)
if(count LESS 7)
  message(FATAL_ERROR "${LIBRARY} offers only: ${api}")
endif()
message(STATUS "offered: ${api}")
