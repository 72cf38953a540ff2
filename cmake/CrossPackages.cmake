# SPDX-License-Identifier: GPL-3.0-or-later
# Cross builds (Windows with mingw-w64): the header-only libraries of the build machine (CLI11,
# nlohmann-json) are staged in a folder of their own, so that the host's /usr/include never enters a
# Windows compile, and found through small package files; GoogleTest is built from Debian's sources.
set(TAVREL_CROSS_ROOT ${CMAKE_BINARY_DIR}/cross-packages)

function(tavrel_cross_header_package package target header_folder version)
    if(NOT EXISTS /usr/include/${header_folder})
        message(FATAL_ERROR "${package}: /usr/include/${header_folder} is missing (scripts/setup-debian.sh installs it)")
    endif()
    file(COPY /usr/include/${header_folder} DESTINATION ${TAVREL_CROSS_ROOT}/include)
    set(folder ${TAVREL_CROSS_ROOT}/${package})
    file(WRITE ${folder}/${package}Config.cmake
        "if(NOT TARGET ${target})\n"
        "    add_library(${target} INTERFACE IMPORTED)\n"
        "    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TAVREL_CROSS_ROOT}/include)\n"
        "endif()\n")
    file(WRITE ${folder}/${package}ConfigVersion.cmake
        "set(PACKAGE_VERSION ${version})\n"
        "if(PACKAGE_FIND_VERSION_MAJOR EQUAL ${version})\n"
        "    set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
        "endif()\n")
    set(${package}_DIR ${folder} CACHE PATH "Staged ${package} package" FORCE)
endfunction()

# zlib linked in (libz.a), not as a DLL beside the program.
set(ZLIB_USE_STATIC_LIBS ON)

tavrel_cross_header_package(CLI11 CLI11::CLI11 CLI 2)
tavrel_cross_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann 3)

if(TAVREL_BUILD_TESTS)
    if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources are missing in /usr/src/googletest (package googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
    set(GTest_FOUND TRUE)
    set(GTEST_FOUND TRUE)
endif()
