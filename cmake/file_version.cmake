# QVSPAR_FILE_VERSION: the project version as the four numbers of a Windows version resource
# (missing parts are 0), for the program's resource and the Windows test program's.
foreach(part MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(QVSPAR_VERSION_${part} 0)
  else()
    set(QVSPAR_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(QVSPAR_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${QVSPAR_VERSION_MINOR}.${QVSPAR_VERSION_PATCH}.${QVSPAR_VERSION_TWEAK}")
