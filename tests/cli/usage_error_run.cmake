# The built program started with no job: it must end with the usage error's
# status and tell the problem and the usage on its error output, and print
# nothing on its standard output. CTest's output checks alone would pass a
# program that printed the text and exited 0.
#   cmake -DPROGRAM=<program> [-DEMULATOR=<runner>] -P usage_error_run.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)

set(problems "")
if(NOT status STREQUAL "2")
    string(APPEND problems "exit status ${status}, not 2\n")
endif()
if(NOT err MATCHES "no job given\r?\n\r?\nUsage:\r?\n")
    string(APPEND problems "no problem and usage text on the error output\n")
endif()
if(NOT out STREQUAL "")
    string(APPEND problems "something on the standard output\n")
endif()
if(problems)
    message(FATAL_ERROR "${problems}error output:\n${err}\nstandard output:\n${out}")
endif()
