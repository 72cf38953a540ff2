# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules and the build tree's staged copy of the shipped data; desktop integration on Linux.

# Shipped data, staged where a program run from the build folder finds it (DataFolders).
add_custom_target(tavrel_share ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/discs ${TAVREL_BUILD_DATA_DIR}/discs
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/docs/help/Tavrel.html ${TAVREL_BUILD_DATA_DIR}/Tavrel.html
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/maker-ids.tsv ${TAVREL_BUILD_DATA_DIR}/maker-ids.tsv
    COMMENT "Staging the shipped data in ${TAVREL_BUILD_DATA_DIR}"
    VERBATIM)

set(TAVREL_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/discs DESTINATION ${TAVREL_DATA_DESTINATION} FILES_MATCHING PATTERN "*.json")
install(FILES ${PROJECT_SOURCE_DIR}/docs/help/Tavrel.html ${PROJECT_SOURCE_DIR}/resources/maker-ids.tsv
    DESTINATION ${TAVREL_DATA_DESTINATION})

if(WIN32)
    # Beside the program: the licence and a short README; no desktop files or man pages.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/README.txt DESTINATION .)
    return()
endif()

# "DEC-5-2003" -> "2003-12-05" for the release entry of the metainfo.
function(tavrel_iso_date text out)
    string(REGEX MATCH "^([A-Za-z]+)-([0-9]+)-([0-9]+)$" match "${text}")
    set(months JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC)
    string(TOUPPER "${CMAKE_MATCH_1}" month)
    list(FIND months "${month}" index)
    math(EXPR month_number "${index} + 1" OUTPUT_FORMAT DECIMAL)
    if(NOT match OR index LESS 0)
        message(FATAL_ERROR "TAVREL_RELEASE_DATE '${text}' is not of the form DEC-5-2003")
    endif()
    math(EXPR day "${CMAKE_MATCH_2}")
    set(date "${CMAKE_MATCH_3}-0${month_number}-0${day}")
    string(REGEX REPLACE "-0([0-9][0-9])" "-\\1" date "${date}")
    set(${out} "${date}" PARENT_SCOPE)
endfunction()
tavrel_iso_date("${TAVREL_RELEASE_DATE}" TAVREL_RELEASE_ISO_DATE)

set(TAVREL_DESKTOP_FILE ${CMAKE_BINARY_DIR}/share/applications/${TAVREL_APP_ID}.desktop)
set(TAVREL_METAINFO_FILE ${CMAKE_BINARY_DIR}/share/metainfo/${TAVREL_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/tavrel.desktop.in ${TAVREL_DESKTOP_FILE} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/tavrel.metainfo.xml.in ${TAVREL_METAINFO_FILE} @ONLY)
install(FILES ${TAVREL_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVREL_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tavrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TAVREL_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/tavrel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TAVREL_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tavrel-cli.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tavrel-cli)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tavrel-server.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tavrel-server)

find_program(GZIP gzip REQUIRED)

# Man pages, written by hand in resources/linux/man (tests/install/man_check.sh keeps them in step with the
# programs' options and exit codes), compressed as Debian wants them.
function(tavrel_man_page program)
    if(NOT TARGET ${program})
        return()
    endif()
    set(source ${PROJECT_SOURCE_DIR}/resources/linux/man/${program}.1)
    set(packed ${CMAKE_BINARY_DIR}/share/man/man1/${program}.1.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/share/man/man1/${program}.1
        COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/share/man/man1/${program}.1
        DEPENDS ${source}
        COMMENT "Packing the man page ${program}(1)"
        VERBATIM)
    add_custom_target(${program}_man ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
tavrel_man_page(tavrel)
tavrel_man_page(tavrel-cli)
tavrel_man_page(tavrel-server)

# The package's documentation folder as Debian wants it: the copyright and a compressed changelog.
set(TAVREL_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrel)
string(TIMESTAMP TAVREL_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP TAVREL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/changelog.Debian.in ${CMAKE_BINARY_DIR}/share/doc/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/share/doc/changelog.Debian.gz
    COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/share/doc/changelog.Debian
    DEPENDS ${CMAKE_BINARY_DIR}/share/doc/changelog.Debian
    VERBATIM)
add_custom_target(tavrel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/share/doc/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/copyright ${CMAKE_BINARY_DIR}/share/doc/changelog.Debian.gz
    ${PROJECT_SOURCE_DIR}/docs/json.md ${PROJECT_SOURCE_DIR}/docs/tavrel-identify.schema.json
    ${PROJECT_SOURCE_DIR}/docs/tavrel-list.schema.json ${PROJECT_SOURCE_DIR}/docs/server.md
    DESTINATION ${TAVREL_DOC_DESTINATION})
# The server as a system service (Debian 12 keeps units under /lib; usrmerge makes that /usr/lib).
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/tavrel-server.service DESTINATION lib/systemd/system)
