# The same commit builds the same bytes, wherever it is cloned, whenever and
# by whomever it is built: a school's IT can rebuild a download and compare it
# (see the README).
#
# One time stamp goes into everything that records a time: SOURCE_DATE_EPOCH
# when it is set (as Debian's own tools set it), or else the time of the
# commit being built, or else, in a source tree without git, the date of the
# newest changelog entry. A new commit takes a new stamp, so the build folder
# is configured again when git's HEAD moves.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(MORVALEN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(MORVALEN_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE MORVALEN_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --path-format=absolute --git-path logs/HEAD
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(MORVALEN_SOURCE_DATE_EPOCH AND EXISTS "${head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
    endif()
  endif()
  if(NOT MORVALEN_SOURCE_DATE_EPOCH)
    file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" trailer
         REGEX "^ -- .*  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*  " "" changelog_date "${trailer}")
    execute_process(COMMAND date -d "${changelog_date}" +%s
                    OUTPUT_VARIABLE MORVALEN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
if(NOT MORVALEN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time stamp for the build: SOURCE_DATE_EPOCH is "
                      "'${MORVALEN_SOURCE_DATE_EPOCH}', not a number of seconds")
endif()

# Every command the build runs sees the stamp: rcc records it as the time of
# each compiled resource instead of the file's own time, which is the time
# of the checkout.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${MORVALEN_SOURCE_DATE_EPOCH}")

# rcc runs again when the stamp changes, which the command line alone tells
# only some generators: a folder that compiles resources calls this after
# them.
set(MORVALEN_SOURCE_DATE_FILE "${PROJECT_BINARY_DIR}/source-date-epoch")
if(EXISTS "${MORVALEN_SOURCE_DATE_FILE}")
  file(READ "${MORVALEN_SOURCE_DATE_FILE}" previous_stamp)
endif()
if(NOT "${previous_stamp}" STREQUAL "${MORVALEN_SOURCE_DATE_EPOCH}\n")
  file(WRITE "${MORVALEN_SOURCE_DATE_FILE}" "${MORVALEN_SOURCE_DATE_EPOCH}\n")
endif()
function(morvalen_stamp_resources)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "/qrc_[^/]*\\.cpp$")
        add_custom_command(OUTPUT "${source}" APPEND DEPENDS "${MORVALEN_SOURCE_DATE_FILE}")
      endif()
    endforeach()
  endforeach()
endfunction()

# No path of the clone or of the build folder in what is compiled (__FILE__,
# debugging information, and so the build id that is computed over it); the
# later map wins for the build folder inside the clone.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

# Folders made by the install get the same modes under every umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Read by cpack before it makes each package: the archives' entries (tar, ar
# and zip) take the stamp as their time, and so do the programs it runs.
configure_file("${CMAKE_CURRENT_LIST_DIR}/cpack-environment.cmake.in"
               "${PROJECT_BINARY_DIR}/cpack-environment.cmake" @ONLY)
set(MORVALEN_CPACK_ENVIRONMENT "${PROJECT_BINARY_DIR}/cpack-environment.cmake")
# Beside the packages cpack makes, SHA256SUMS lists each one's checksum.
set(MORVALEN_CPACK_SHA256SUMS "${CMAKE_CURRENT_LIST_DIR}/sha256sums.cmake")
