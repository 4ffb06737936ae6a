# Where `cmake --install` puts the program and its files, and the Debian package.
#
# Default (Linux): the platform's conventions (GNUInstallDirs): the program in bin/, its
# read-only files in share/qvspar/, a desktop entry, hicolor icons, AppStream metadata and a
# manual page. The program finds share/qvspar from its own location, so any prefix works.
#
# QVSPAR_PORTABLE (default on Windows; scripts/run.sh uses it for out/): one folder with the
# program, its files and the folder "data" for customer parameter files beside it.
include(GNUInstallDirs)

# Folders made by the installation (and so those of the package) are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(QVSPAR_PORTABLE_DEFAULT ON)
else()
  set(QVSPAR_PORTABLE_DEFAULT OFF)
endif()
option(QVSPAR_PORTABLE "Install as one portable folder with the folder data beside the program"
       ${QVSPAR_PORTABLE_DEFAULT})

set(QVSPAR_APP_ID com.vantrel.QVSPAR)
if(QVSPAR_PORTABLE)
  set(QVSPAR_INSTALL_BINDIR .)
  set(QVSPAR_INSTALL_SHAREDIR .)
else()
  set(QVSPAR_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(QVSPAR_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/qvspar)
endif()

# The share folder as seen from the installed program; the program also looks beside itself.
file(RELATIVE_PATH QVSPAR_SHARE_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${CMAKE_INSTALL_DATADIR}/qvspar)
target_compile_definitions(qvspar_os PRIVATE QVSPAR_SHARE_FROM_BIN="${QVSPAR_SHARE_FROM_BIN}")

install(TARGETS qvspar qvsctl RUNTIME DESTINATION ${QVSPAR_INSTALL_BINDIR})
if(QVSPAR_PORTABLE)
  # Customer parameter files are offered in the folder "data" beside the program.
  install(DIRECTORY DESTINATION data)
endif()

# ---- Icons: one drawing, rendered at the sizes of the hicolor theme -------------------------
# The PNGs also become the window icon (resources of the core library).
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT AND NOT WIN32)
  message(FATAL_ERROR "rsvg-convert (Debian: librsvg2-bin) renders the icons; scripts/install-deps.sh installs it")
endif()
set(QVSPAR_ICON_SVG ${CMAKE_SOURCE_DIR}/desktop/qvspar.svg)
set(QVSPAR_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(QVSPAR_ICON_SIZES 48 256)
set(QVSPAR_ICON_PNGS)
if(NOT RSVG_CONVERT)
  set(QVSPAR_ICON_SIZES)  # a Windows build without the renderer has no window icon
endif()
foreach(size ${QVSPAR_ICON_SIZES})
  set(png ${QVSPAR_ICON_DIR}/qvspar-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QVSPAR_ICON_DIR}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${QVSPAR_ICON_SVG}
    DEPENDS ${QVSPAR_ICON_SVG}
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND QVSPAR_ICON_PNGS ${png})
endforeach()
if(QVSPAR_ICON_PNGS)
  qt_add_resources(qvspar_core "qvspar_icons"
    OPTIONS ${QVSPAR_RCC_OPTIONS}
    PREFIX "/icons"
    BASE ${QVSPAR_ICON_DIR}
    FILES ${QVSPAR_ICON_PNGS})
endif()

if(QVSPAR_PORTABLE)
  return()
endif()

# ---- Desktop integration -------------------------------------------------------------------
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${QVSPAR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QVSPAR_ICON_SVG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QVSPAR_APP_ID}.svg)
foreach(size ${QVSPAR_ICON_SIZES})
  install(FILES ${QVSPAR_ICON_DIR}/qvspar-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${QVSPAR_APP_ID}.png)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/desktop/${QVSPAR_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${QVSPAR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${QVSPAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, compressed as Debian wants them (-n: no time stamp, same bytes every build).
set(QVSPAR_MANUALS)
foreach(page qvspar qvsctl)
  configure_file(${CMAKE_SOURCE_DIR}/desktop/${page}.1.in ${CMAKE_BINARY_DIR}/desktop/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/desktop/${page}.1.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/desktop/${page}.1 > ${CMAKE_BINARY_DIR}/desktop/${page}.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/desktop/${page}.1
    VERBATIM)
  list(APPEND QVSPAR_MANUALS ${CMAKE_BINARY_DIR}/desktop/${page}.1.gz)
endforeach()
add_custom_target(qvspar_manual ALL DEPENDS ${QVSPAR_MANUALS})
install(FILES ${QVSPAR_MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- The package's documents: copyright (machine-readable) and changelog (Debian format) ------
# They belong to the package, not to one program: every program of it shares the folder.
set(QVSPAR_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/qvspar)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/desktop/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/desktop/debian/changelog > ${CMAKE_BINARY_DIR}/desktop/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/debian/changelog
  VERBATIM)
add_custom_target(qvspar_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/desktop/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/debian/copyright ${CMAKE_BINARY_DIR}/desktop/changelog.gz
        DESTINATION ${QVSPAR_PACKAGE_DOCDIR})

# ---- Debian package: `cpack -G DEB` in the build folder ------------------------------------
set(CPACK_PACKAGE_NAME qvspar)
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Vantrel QVSPAR <qvspar@vantrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Parameterisation tool for QVS optical distance sensors")
# The long description's lines stay within 80 columns, as the package tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "QVSPAR identifies a QVS optical distance sensor on a serial port, shows and
"
       "records its live distance and edits, checks, sends, saves and loads its
"
       "parameter record. Without a sensor it runs in demo mode. The command-line
"
       "program qvsctl does the same from a shell, for scripts and production lines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The folders CPack makes itself (usr/, usr/share/, ...) as well, whatever the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_folders.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Libraries are found in the binary; the platform plugins are loaded at run time, so the
# package that holds them is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Opening the supported-devices document goes through the desktop's default viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
