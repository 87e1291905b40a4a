# Puts the JavaScript module MODULE into the page TEMPLATE where it says so, giving PAGE:
# the page runs the very file the npm package carries.
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
string(FIND "${module}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script early")
endif()
string(REPLACE "/* THE PLLCFG MODULE */" "${module}" page "${page}")
# The licence and the notices of what is compiled in with the module, as a comment after
# the doctype: the page is a binary artefact of its own.
set(notices "")
foreach(file ${LICENSE} ${NOTICES})
  file(READ ${file} text)
  string(FIND "${text}" "-->" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${file} holds -->, which would end the page's comment early")
  endif()
  string(APPEND notices "\n${text}")
endforeach()
string(REPLACE "<!doctype html>\n" "<!doctype html>\n<!--${notices}-->\n" page "${page}")
file(WRITE ${PAGE} "${page}")
