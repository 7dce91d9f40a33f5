# Run by cpack after each package is made: writes beside the packages the
# SPDX bill of materials of the libraries the programs contain.
find_program(python3 python3 REQUIRED)
set(libraries)
foreach(library IN LISTS CPACK_VELMO_LIBRARIES)
    list(APPEND libraries --library ${library})
endforeach()
execute_process(
    COMMAND ${python3} ${CMAKE_CURRENT_LIST_DIR}/bill_of_materials.py
            --product ${CPACK_PACKAGE_NAME} --version ${CPACK_PACKAGE_VERSION} --supplier ${CPACK_PACKAGE_VENDOR}
            ${libraries} --output ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}.spdx.json
    COMMAND_ERROR_IS_FATAL ANY)
