# Run by cpack between staging and packing: names each staged file for the
# installer, which writes them one by one, so that it can leave alone a file
# of the player's own that has the same name, and lists the files it wrote.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT files)
set(lines)
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    get_filename_component(name "${file}" NAME)
    string(REPLACE "/" "\\" folder "${folder}")
    string(APPEND lines "!insertmacro SHIPPED_FILE \"${folder}\" \"${name}\"\n")
endforeach()
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/shipped-files.nsh" "${lines}")
