# Run by cpack after each package is made, before it is copied out of cpack's
# own folder: writes SHA256SUMS beside the packages, in sha256sum's form, for
# the package just made and this version's others already there. Signing is
# done by now, so the sums are of the signed files.
set(prefix "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-")
file(GLOB names RELATIVE ${CPACK_PACKAGE_DIRECTORY}
     "${CPACK_PACKAGE_DIRECTORY}/${prefix}*.zip" "${CPACK_PACKAGE_DIRECTORY}/${prefix}*.exe")
foreach(name IN LISTS names)
    set(path_${name} ${CPACK_PACKAGE_DIRECTORY}/${name})
endforeach()
foreach(made IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${made} NAME)
    list(APPEND names ${name})
    set(path_${name} ${made})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(sums)
foreach(name IN LISTS names)
    file(SHA256 ${path_${name}} sum)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
