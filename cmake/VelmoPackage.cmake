# `cpack` in the Windows build makes the ZIP a user unpacks into one folder,
# and the per-user installer: the program, the command-line runner, the
# README and the licence texts of what the programs are built from. A
# browser driver is shipped only when the packager names one, since it has
# to match the user's Chrome.
set(VELMO_DRIVER_EXE "" CACHE FILEPATH "chromedriver.exe for Windows to ship as driver.exe (optional)")

install(TARGETS VelmoAnalyzer velmo-analyzer-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(VELMO_DRIVER_EXE)
    install(PROGRAMS ${VELMO_DRIVER_EXE} DESTINATION . RENAME driver.exe)
endif()

# Debian's copyright files of the packages whose code the programs contain.
set(velmo_licences
    curl libcurl4-openssl-dev
    picojson picojson-dev
    mingw-w64-runtime mingw-w64-common
    gcc-runtime gcc-mingw-w64-base)
while(velmo_licences)
    list(POP_FRONT velmo_licences name package)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licences RENAME ${name}.txt)
endwhile()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME VelmoAnalyzer)
set(CPACK_PACKAGE_VENDOR "Velmo Analyzer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME VelmoAnalyzer-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# CMake's own installer template asks for administrator rights.
list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/installer)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/resources/images/velmo.ico)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoPackageGenerator.cmake)
include(cmake/VelmoSigning.cmake)
list(APPEND CPACK_PRE_BUILD_SCRIPTS
    ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoShippedFiles.cmake
    ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoStagedTimes.cmake)
# After each package is made: the ZIP in its canonical form, then beside the
# packages SHA256SUMS and the bill of materials.
set(CPACK_POST_BUILD_SCRIPTS
    ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoCanonicalZip.cmake
    ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoPackageSums.cmake
    ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoBillOfMaterials.cmake)
# Where the packages take their time from when SOURCE_DATE_EPOCH is not set.
set(CPACK_VELMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# The libraries the programs contain, for the bill of materials: each one's
# name, SPDX licence, where the build took it from (a file of a Debian
# package, or a folder scripts/setup made from a Debian source package) and
# the files of its Debian copyright that cover it.
cmake_path(SET velmo_curl_prefix NORMALIZE "${CURL_DIR}/../../..")
set(CPACK_VELMO_LIBRARIES
    "libcurl|curl|${velmo_curl_prefix}|*"
    "zlib|Zlib|${VELMO_ZLIB_STATIC}|*"
    "minizip|Zlib|${VELMO_MINIZIP_DIR}|contrib/minizip/*"
    "picojson|BSD-2-Clause|${VELMO_picojson.h_PATH}|*")

# The installer looks for the mutex both programs hold while they run, by
# the name they have it under.
set(CPACK_VELMO_RUNNING_MUTEX ${VELMO_RUNNING_MUTEX})
# The uninstaller deletes the uninstalling user's task by its folder and name.
set(CPACK_VELMO_TASK_FOLDER ${VELMO_TASK_FOLDER})
set(CPACK_VELMO_TASK_NAME_PREFIX ${VELMO_TASK_NAME_PREFIX})
include(CPack)
