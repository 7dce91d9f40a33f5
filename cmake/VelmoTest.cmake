# One test executable per subsystem area; each is one CTest test that writes
# its GoogleTest XML report, from which scripts/test counts the cases.
set(VELMO_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)
file(MAKE_DIRECTORY ${VELMO_TEST_RESULTS})

function(add_velmo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;FIXTURES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name}
             COMMAND ${name} --gtest_output=xml:test-results/${name}.xml
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set(fixtures ${ARG_FIXTURES})
    set(environment "VELMO_TEST_PEERS=${CMAKE_BINARY_DIR}/test-peers")
    if(WIN32)
        list(APPEND fixtures wine_prefix)
        list(APPEND environment "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all")
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        FIXTURES_REQUIRED "${fixtures}"
        LABELS "${ARG_LABELS}")
endfunction()
