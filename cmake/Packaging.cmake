# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (cpack -G DEB): dependencies computed from the binaries with dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "The Tavrel developers")
set(CPACK_PACKAGE_CONTACT "Tavrel developers <${TAVREL_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "identify recordable DVD media")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrel talks to a DVD writer with SCSI MMC commands, reads the disc's\n"
    "pre-recorded identification block and decodes the manufacturer, media type,\n"
    "product revision, the recording speeds the disc declares, its blank capacity\n"
    "and a unique disc identifier. It lists the write speeds the drive offers for\n"
    "the disc. The package holds the desktop program tavrel, the command-line\n"
    "tool tavrel-cli (with a documented JSON output for scripts) and the media\n"
    "database server tavrel-server.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TAVREL_HOME_PAGE}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # A zip of the one folder (tavrel-cli.exe, its data folder, the licence, the README).
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_SYSTEM_NAME win64)
    else()
        set(CPACK_SYSTEM_NAME win32)
    endif()
    set(CPACK_PACKAGE_FILE_NAME "tavrel-cli-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    include(CPack)
    return()
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt SQL loads its drivers as plugins, and tavrel-cli loads libcurl when it goes online; dpkg-shlibdeps
# sees neither: tavrel-server's default database is SQLite (PostgreSQL is its choice for several instances).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libcurl4 (>= 7.85)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql, postgresql")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
