# Run by cpack after it made the ZIP, before the sums are taken: cpack lays
# the members out in the order the file system lists them, with the owner and
# the access and change times of the staged files; rewritten, the ZIP holds
# only what the files are, with the sources' time.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
    return()
endif()
find_program(python3 python3 REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${python3} ${CMAKE_CURRENT_LIST_DIR}/canonical_zip.py ${package}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
