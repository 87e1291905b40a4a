# The layers of src/ depend one way: program -> api -> text -> calculation. A lower layer
# includes no header of a higher one, and only the program touches streams and
# descriptors, or the process's locale, which no call safe from any thread may read
# (nlohmann/json's serializer reads it for every record it writes); and the library
# builds from its own sources and the standard library: no third-party header.
# cmake -DSOURCE_DIR=... -P layers_test.cmake
set(above_calculation "text/|api/|program/")
set(above_text "api/|program/")
set(above_api "program/")
# What prints, reads or signals: the program's alone.
set(io_headers "<(cstdio|stdio\\.h|iostream|fstream|unistd\\.h|csignal|signal\\.h|poll\\.h|io\\.h)>")
set(locale_users
    "<(clocale|locale\\.h|locale|nlohmann/[^>]*)>|localeconv|setlocale|std::locale|strto[fdl]|scanf")
set(failures "")
foreach(layer calculation text api)
  file(GLOB sources "${SOURCE_DIR}/src/${layer}/*")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes
         REGEX "^#include |^[^/]*(localeconv|setlocale|std::locale|strto[fdl]|scanf)")
    foreach(line IN LISTS includes)
      if(line MATCHES "#include \"(${above_${layer}})" OR line MATCHES "#include ${io_headers}"
         OR line MATCHES "${locale_users}")
        get_filename_component(name "${source}" NAME)
        string(APPEND failures "\n  src/${layer}/${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "a layer reaches above itself, into the process's streams, into its "
                      "locale or into a third-party header:${failures}")
endif()
