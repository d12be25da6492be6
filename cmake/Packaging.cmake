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

# What Debian's policy asks of every package: the licence in the machine-readable copyright
# format, a changelog in Debian's format, and the manual pages, compressed with gzip -9n
# (no name or time stamp inside, so two builds of one tree give the same package).
set(ZR415_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(ZR415_DEBIAN_RELEASE 1)

# The documentation, where an installed desktop tool's first run points its "Help Directory"
# (<prefix>/share/doc/zr415, see core/settings/FirstRunFolders).
file(GLOB ZR415_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${ZR415_DOCS} DESTINATION ${ZR415_DOC_DIR})

set(ZR415_PACKAGE_CONTACT "Varnel Labs <packages@varnel-labs.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
find_program(ZR415_GZIP gzip REQUIRED)
set(ZR415_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package)

# SOURCE_DATE_EPOCH, when set, fixes the changelog's date for a reproducible build.
string(TIMESTAMP ZR415_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${ZR415_PACKAGE_FILES}/changelog.Debian.in
     "${PROJECT_NAME} (${PROJECT_VERSION}-${ZR415_DEBIAN_RELEASE}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${ZR415_PACKAGE_CONTACT}  ${ZR415_CHANGELOG_DATE}\n")

# Copies `source` into the package folder as `name` and compresses it there.
function(zr415_gzip_file source name out)
  set(gz ${ZR415_PACKAGE_FILES}/${name}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ZR415_PACKAGE_FILES}/${name}
    COMMAND ${ZR415_GZIP} -9nf ${ZR415_PACKAGE_FILES}/${name}
    DEPENDS ${source}
    VERBATIM)
  set(${out} ${gz} PARENT_SCOPE)
endfunction()

zr415_gzip_file(${ZR415_PACKAGE_FILES}/changelog.Debian.in changelog.Debian ZR415_CHANGELOG_GZ)
set(ZR415_MAN_PAGES zr415 zr415-sim)
if(TARGET zr415-ozevez)
  list(APPEND ZR415_MAN_PAGES zr415-ozevez)
endif()
set(ZR415_PACKAGE_GZ ${ZR415_CHANGELOG_GZ})
foreach(page IN LISTS ZR415_MAN_PAGES)
  zr415_gzip_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${page}.1 gz)
  list(APPEND ZR415_PACKAGE_GZ ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(zr415_package_files ALL DEPENDS ${ZR415_PACKAGE_GZ})

install(FILES ${ZR415_CHANGELOG_GZ} DESTINATION ${ZR415_DOC_DIR})
install(FILES ${ZR415_RES}/debian/copyright DESTINATION ${ZR415_DOC_DIR})
install(FILES ${ZR415_RES}/completion/zr415
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zr415)
set(CPACK_PACKAGE_VENDOR "Varnel Labs")
set(CPACK_PACKAGE_CONTACT "${ZR415_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manage the test bitstreams held in a ZR415 unit")
# Lines of at most 80 characters, as Debian's tools want them.
set(CPACK_PACKAGE_DESCRIPTION
    "Lists a library of bitstream files with the properties decoded from their\n\
names, queues them for upload with memory checks, keeps the queue as a\n\
bitstream list file (.bsl), and talks to the unit over an RS-232 serial port:\n\
refresh, upload with progress, erase all. Contains the desktop tool\n\
zr415-ozevez, the command-line tool zr415 and the unit simulator zr415-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZR415_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET zr415-ozevez)
  # Qt loads its display plugins at run time, so no library link shows that they are needed.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
# Build trees of other configurations stay out of the package.
set(CPACK_SOURCE_IGNORE_FILES "/build.*/" "/\\\\.git/")
include(CPack)
