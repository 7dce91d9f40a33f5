# With a code-signing certificate and its key, cpack signs both programs, the
# installer and its uninstaller. The build keeps only the files' paths.
set(VELMO_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate, PEM or DER (optional)")
set(VELMO_SIGN_KEY "" CACHE FILEPATH "The certificate's private key, unencrypted PEM or DER (optional)")
set(VELMO_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamping service for the signatures (optional)")

if(VELMO_SIGN_CERT AND VELMO_SIGN_KEY)
    message(STATUS "Packages: signed with ${VELMO_SIGN_CERT}")
elseif(VELMO_SIGN_CERT OR VELMO_SIGN_KEY)
    message(FATAL_ERROR "Signing needs both VELMO_SIGN_CERT and VELMO_SIGN_KEY")
else()
    message(STATUS "Packages: not signed (set VELMO_SIGN_CERT and VELMO_SIGN_KEY to sign them)")
endif()

# Read again by cpack, where a packager may also give them with -D.
set(CPACK_VELMO_SIGN_CERT ${VELMO_SIGN_CERT})
set(CPACK_VELMO_SIGN_KEY ${VELMO_SIGN_KEY})
set(CPACK_VELMO_SIGN_TIMESTAMP_URL ${VELMO_SIGN_TIMESTAMP_URL})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/installer/VelmoSignPrograms.cmake)
