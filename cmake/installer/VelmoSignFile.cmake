# Signs one Windows program in place with a SHA-256 Authenticode signature:
#   cmake -D VELMO_SIGN_CERT=... -D VELMO_SIGN_KEY=... [-D VELMO_SIGN_TIMESTAMP_URL=...] -P VelmoSignFile.cmake FILE
math(EXPR last "${CMAKE_ARGC} - 1")
set(file "${CMAKE_ARGV${last}}")
find_program(osslsigncode osslsigncode REQUIRED)
set(timestamp)
if(VELMO_SIGN_TIMESTAMP_URL)
    set(timestamp -ts ${VELMO_SIGN_TIMESTAMP_URL})
endif()
execute_process(
    COMMAND ${osslsigncode} sign -h sha256 -certs ${VELMO_SIGN_CERT} -key ${VELMO_SIGN_KEY} ${timestamp}
            -in ${file} -out ${file}.signed
    OUTPUT_QUIET
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE ${file}.signed)
    message(FATAL_ERROR "Could not sign ${file}")
endif()
file(RENAME ${file}.signed ${file})
