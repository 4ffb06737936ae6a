# The executable's version block (ProductVersion = the project version): on Linux a generated
# source whose data lands in the ELF section ".qvspar_version", on Windows a version resource.
# Only `qvspar` carries it, so any other program, the test programs included, has no version
# information.
if(TARGET qvspar)
  include(${CMAKE_CURRENT_LIST_DIR}/file_version.cmake)
  if(WIN32)
    enable_language(RC)
    configure_file(${CMAKE_SOURCE_DIR}/platform/os/windows/version.rc.in
                   ${CMAKE_BINARY_DIR}/generated/version.rc @ONLY)
    target_sources(qvspar PRIVATE ${CMAKE_BINARY_DIR}/generated/version.rc)
    include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
  else()
    configure_file(${CMAKE_SOURCE_DIR}/platform/os/linux/version_block.cpp.in
                   ${CMAKE_BINARY_DIR}/generated/version_block.cpp @ONLY)
    target_sources(qvspar PRIVATE ${CMAKE_BINARY_DIR}/generated/version_block.cpp)
  endif()
endif()
