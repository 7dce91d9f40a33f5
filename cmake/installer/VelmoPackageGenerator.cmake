# Read by cpack for each package it makes: the installer's own file name, the
# name of the list of the program's files that an install and the ZIP keep,
# the time the packages store, and the command that signs a file when a
# certificate and key are given.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME}-setup)
    # The user picks the folder; there is no top folder to unpack.
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
set(CPACK_VELMO_FILE_LIST ${CPACK_PACKAGE_NAME}-files.txt)
include(${CMAKE_CURRENT_LIST_DIR}/VelmoSourceDate.cmake)

set(CPACK_VELMO_SIGN_COMMAND)
set(CPACK_VELMO_NSIS_SIGN_COMMAND)
if(CPACK_VELMO_SIGN_CERT AND CPACK_VELMO_SIGN_KEY)
    set(CPACK_VELMO_SIGN_COMMAND ${CMAKE_COMMAND}
        -D VELMO_SIGN_CERT=${CPACK_VELMO_SIGN_CERT}
        -D VELMO_SIGN_KEY=${CPACK_VELMO_SIGN_KEY}
        -D VELMO_SIGN_TIMESTAMP_URL=${CPACK_VELMO_SIGN_TIMESTAMP_URL}
        -P ${CMAKE_CURRENT_LIST_DIR}/VelmoSignFile.cmake)
    # makensis runs it through the shell, on the installer and on its uninstaller.
    list(JOIN CPACK_VELMO_SIGN_COMMAND "\" \"" quoted)
    set(CPACK_VELMO_NSIS_SIGN_COMMAND "\"${quoted}\"")
endif()
