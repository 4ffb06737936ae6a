# The executable's version block (ProductVersion = the project version): on Linux a generated
# source whose data lands in the ELF section ".qvspar_version", on Windows a version resource.
# Only `qvspar` carries it, so any other program, the test programs included, has no version
# information.
if(TARGET qvspar)
  foreach(part MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      set(QVSPAR_VERSION_${part} 0)
    else()
      set(QVSPAR_VERSION_${part} ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  set(QVSPAR_FILE_VERSION
      "${PROJECT_VERSION_MAJOR}.${QVSPAR_VERSION_MINOR}.${QVSPAR_VERSION_PATCH}.${QVSPAR_VERSION_TWEAK}")
  if(WIN32)
    enable_language(RC)
    configure_file(${CMAKE_SOURCE_DIR}/platform/windows/version.rc.in
                   ${CMAKE_BINARY_DIR}/generated/version.rc @ONLY)
    target_sources(qvspar PRIVATE ${CMAKE_BINARY_DIR}/generated/version.rc)
  else()
    configure_file(${CMAKE_SOURCE_DIR}/platform/linux/version_block.cpp.in
                   ${CMAKE_BINARY_DIR}/generated/version_block.cpp @ONLY)
    target_sources(qvspar PRIVATE ${CMAKE_BINARY_DIR}/generated/version_block.cpp)
  endif()
endif()
