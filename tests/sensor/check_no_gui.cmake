# Fails when the program PROGRAM loads a library of Qt's display modules (Gui, Widgets,
# PrintSupport) or anything of the X or Wayland client libraries: the display-free core must
# run where no display exists. Prints the libraries it does load.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd could not read ${PROGRAM}")
endif()
message("${libraries}")
if(libraries MATCHES "libQt6(Gui|Widgets|PrintSupport|XcbQpa)|libxcb|libX11|libwayland")
  message(FATAL_ERROR "${PROGRAM} loads a display library: ${CMAKE_MATCH_0}")
endif()
