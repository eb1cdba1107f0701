# Run by cpack once it has staged the files and before it packs them: every
# staged file and folder takes the build's time stamp. The installer records
# each file's time and gives it to the file it installs, so without this it
# would carry the time of the build.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${entries} "${CPACK_TEMPORARY_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
