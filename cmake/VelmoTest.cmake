# One test executable per subsystem area; each is one CTest test that writes
# its GoogleTest XML report, from which scripts/test counts the cases. Under
# Wine the tests share one prefix; FRESH_PREFIX gives a test one of its own,
# made anew for each run.
set(VELMO_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)
file(MAKE_DIRECTORY ${VELMO_TEST_RESULTS})

function(add_velmo_test name)
    cmake_parse_arguments(ARG "FRESH_PREFIX" "" "SOURCES;LIBS;FIXTURES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name}
             COMMAND ${name} --gtest_output=xml:test-results/${name}.xml
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set(fixtures ${ARG_FIXTURES})
    set(environment "VELMO_TEST_PEERS=${CMAKE_BINARY_DIR}/test-peers")
    if(WIN32 AND ARG_FRESH_PREFIX)
        set(prefix ${CMAKE_BINARY_DIR}/${name}-wineprefix)
        set(wine_fixture ${PROJECT_SOURCE_DIR}/tools/fixtures/wine-prefix-fixture)
        add_test(NAME ${name}_prefix_start COMMAND ${wine_fixture} start ${prefix} fresh)
        add_test(NAME ${name}_prefix_stop COMMAND ${wine_fixture} stop ${prefix})
        set_tests_properties(${name}_prefix_start PROPERTIES FIXTURES_SETUP ${name}_prefix)
        set_tests_properties(${name}_prefix_stop PROPERTIES FIXTURES_CLEANUP ${name}_prefix)
        list(APPEND fixtures ${name}_prefix)
        list(APPEND environment "WINEPREFIX=${prefix}" "WINEDEBUG=-all")
    elseif(WIN32)
        list(APPEND fixtures wine_prefix)
        list(APPEND environment "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all")
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        FIXTURES_REQUIRED "${fixtures}"
        LABELS "${ARG_LABELS}")
endfunction()
