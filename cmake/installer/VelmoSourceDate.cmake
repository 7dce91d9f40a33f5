# The one time that every package stores for its files: SOURCE_DATE_EPOCH
# where the packager sets it, else the time of the commit the sources are at.
# It is exported, so that the tools cpack runs take it too: strip stamps the
# packaged programs with it.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    execute_process(COMMAND git -C ${CPACK_VELMO_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The sources are not a git checkout: set SOURCE_DATE_EPOCH to the time the packages should store")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a count of seconds since 1970: $ENV{SOURCE_DATE_EPOCH}")
endif()
