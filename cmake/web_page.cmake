# Puts the JavaScript module MODULE into the page TEMPLATE where it says so, giving PAGE:
# the page runs the very file the npm package carries.
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
string(FIND "${module}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script early")
endif()
string(REPLACE "/* THE PLLCFG MODULE */" "${module}" page "${page}")
file(WRITE ${PAGE} "${page}")
