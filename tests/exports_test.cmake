# A library offers the C API and nothing else, and needs nothing of a C++ runtime.
# Offered: no defined global or weak symbol outside pllcfg_*, in the shared library's
# dynamic table (nm -D) or in any object of the static one (nm -g), where a caller's
# link could bind to it or it to a caller's. Needed: no symbol of a C++ runtime left
# undefined in the static library (a C program or one on the other C++ library would
# lack it), and no C++ runtime among the shared library's needed libraries.
# cmake -DNM=... [-DREADELF=...] [-DCHECK_NEEDED=ON] -DLIBRARY=... -DKIND=shared|static
#       -P exports_test.cmake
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

if(NOT CHECK_NEEDED)
  return()
elseif(KIND STREQUAL "static")
  # C++ names, and the runtime's C names for exceptions, type information and guarded
  # statics; __cxa_atexit and __cxa_finalize are the C library's own.
  execute_process(COMMAND "${NM}" --undefined-only "${LIBRARY}" OUTPUT_VARIABLE symbols)
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  set(needed "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".* " "" name "${line}")
    if(line MATCHES ":$" OR name MATCHES "^__cxa_(atexit|finalize)$")
      continue()
    endif()
    if(name MATCHES "^(_Z|__cxa_|__gxx_|_Unwind_|__dynamic_cast)")
      message(FATAL_ERROR "${LIBRARY} needs ${name} from a C++ runtime")
    endif()
    list(APPEND needed ${name})
  endforeach()
  message(STATUS "needed, all from the C library: ${needed}")
elseif(READELF)
  execute_process(COMMAND "${READELF}" -d "${LIBRARY}" OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
  foreach(library IN LISTS needed)
    if(NOT library MATCHES "\\[(libc|libm|libgcc_s|ld-linux[^.]*)\\.so")
      message(FATAL_ERROR "${LIBRARY} loads a C++ runtime with it: ${library}")
    endif()
  endforeach()
  message(STATUS "loads: ${needed}")
endif()
