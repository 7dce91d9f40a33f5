# Run by cpack between staging and packing: signs the two programs when a
# certificate and key are given. A shipped driver.exe keeps its maker's signature.
if(NOT CPACK_VELMO_SIGN_COMMAND)
    return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/VelmoAnalyzer.exe"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/velmo-analyzer-cli.exe")
list(LENGTH programs count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "Found ${count} of the two programs to sign in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_VELMO_SIGN_COMMAND} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
