# Run by cpack between staging and packing, after signing: every staged file
# and folder takes the sources' time, which the installer stores for each file
# it writes, instead of the time it was built, copied or signed.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(
    COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${CPACK_TEMPORARY_DIRECTORY} ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
