# The program's icon and application manifest as resources of qvspar.exe. The icon is the
# desktop drawing rendered at 16, 24, 32, 48 and 256 pixels (rsvg-convert) and packed into one
# .ico (netpbm's pamtowinicon; the 256 px image stored as PNG, as Windows expects).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(PNGTOPAM pngtopam REQUIRED)
find_program(PAMTOWINICON pamtowinicon REQUIRED)

set(QVSPAR_ICON_ICO ${CMAKE_BINARY_DIR}/generated/qvspar.ico)
set(QVSPAR_MANIFEST ${CMAKE_BINARY_DIR}/generated/qvspar.manifest)
add_custom_command(
  OUTPUT ${QVSPAR_ICON_ICO}
  COMMAND ${CMAKE_COMMAND} -DRSVG=${RSVG_CONVERT} -DPNGTOPAM=${PNGTOPAM}
          -DPAMTOWINICON=${PAMTOWINICON} -DSVG=${CMAKE_SOURCE_DIR}/desktop/qvspar.svg
          -DICO=${QVSPAR_ICON_ICO} -P ${CMAKE_CURRENT_LIST_DIR}/make_ico.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/qvspar.svg ${CMAKE_CURRENT_LIST_DIR}/make_ico.cmake
  COMMENT "Packing the program icon"
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/platform/os/windows/qvspar.manifest.in ${QVSPAR_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/platform/os/windows/qvspar.rc.in
               ${CMAKE_BINARY_DIR}/generated/qvspar.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/qvspar.rc PROPERTIES
  OBJECT_DEPENDS "${QVSPAR_ICON_ICO};${QVSPAR_MANIFEST}")
target_sources(qvspar PRIVATE ${CMAKE_BINARY_DIR}/generated/qvspar.rc ${QVSPAR_ICON_ICO})
