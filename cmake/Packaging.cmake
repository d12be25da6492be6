# Where the programs and their desktop integration install, and a Debian package of them all:
#   cpack -G DEB       (in the build folder; writes zr415_<version>_<arch>.deb)
# Dependencies are computed from the built binaries by dpkg-shlibdeps, so they follow whatever
# libraries the build actually links.
include(GNUInstallDirs)

set(ZR415_RES ${PROJECT_SOURCE_DIR}/res)
set(ZR415_ICONS ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(ZR415_LIST_TYPE_ICON application-x-zr415-bitstream-list)

if(TARGET zr415-ozevez)
  # The launcher opens a list file given by the file manager; the MIME package says which
  # files are list files (*.bsl, or the list-file signature).
  install(FILES ${ZR415_RES}/desktop/zr415-ozevez.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ZR415_RES}/desktop/zr415-ozevez.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${ZR415_RES}/icons/icon128-${size}.png
            DESTINATION ${ZR415_ICONS}/${size}x${size}/apps RENAME zr415-ozevez.png)
    install(FILES ${ZR415_RES}/icons/icon128-${size}.png
            DESTINATION ${ZR415_ICONS}/${size}x${size}/mimetypes RENAME ${ZR415_LIST_TYPE_ICON}.png)
  endforeach()
  install(FILES ${ZR415_RES}/art/icon128.svg
          DESTINATION ${ZR415_ICONS}/scalable/apps RENAME zr415-ozevez.svg)
  install(FILES ${ZR415_RES}/art/icon128.svg
          DESTINATION ${ZR415_ICONS}/scalable/mimetypes RENAME ${ZR415_LIST_TYPE_ICON}.svg)
endif()

# The command-line tool's manual page installs with the tool (src/cli).

# The documentation, where an installed desktop tool's first run points its "Help Directory"
# (<prefix>/share/doc/zr415, see core/settings/FirstRunFolders).
file(GLOB ZR415_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${ZR415_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(ZR415_PACKAGE_CONTACT "Varnel Labs <packages@varnel-labs.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zr415)
set(CPACK_PACKAGE_VENDOR "Varnel Labs")
set(CPACK_PACKAGE_CONTACT "${ZR415_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage the test bitstreams held in a ZR415 unit")
set(CPACK_PACKAGE_DESCRIPTION
    "Lists a library of bitstream files with the properties decoded from their names, queues\n\
them for upload with memory checks, keeps the queue as a bitstream list file (.bsl), and\n\
talks to the unit over an RS-232 serial port: refresh, upload with progress, erase all.\n\
Contains the desktop tool zr415-ozevez, the command-line tool zr415 and the unit\n\
simulator zr415-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET zr415-ozevez)
  # Qt loads its display plugins at run time, so no library link shows that they are needed.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
# Build trees of other configurations stay out of the package.
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\\\.git/")
include(CPack)
