# Run by cpack between staging and packing. The installer writes the staged
# files one by one and lists each as it writes it; the ZIP carries the same
# list of its own files, so that an install into a folder where it was
# unpacked knows which of them a newer version no longer ships.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT files)
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(lines)
    foreach(file IN LISTS files)
        get_filename_component(folder "${file}" DIRECTORY)
        get_filename_component(name "${file}" NAME)
        string(REPLACE "/" "\\" folder "${folder}")
        string(APPEND lines "!insertmacro SHIPPED_FILE \"${folder}\" \"${name}\"\n")
    endforeach()
    file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/shipped-files.nsh" "${lines}")
else()
    # As the installer writes its list: Windows' separators, a CRLF after each.
    list(TRANSFORM files REPLACE "/" "\\\\")
    list(TRANSFORM files APPEND "\r\n")
    list(JOIN files "" lines)
    file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/${CPACK_VELMO_FILE_LIST}" "${lines}")
endif()
