# Runs lintian on the Debian package that package_deb built and fails on any
# error or warning, and on any hardening tag, though lintian counts those as
# informational: the program is built with Debian's hardening flags. With a
# failure it shows every tag with its explanation, the informational and
# pedantic ones too. A sanitizer build leaves fortified libc calls out (the
# sanitizers check the same calls), and is no package to ship: HARDENED=OFF
# passes over that one tag.
# Usage: cmake -DDEB_DIR=<folder holding the one .deb> [-DHARDENED=OFF] -P lintian_check.cmake
cmake_minimum_required(VERSION 3.25)

find_program(lintian lintian)
if(NOT lintian)
  message(FATAL_ERROR "lintian is not installed: run scripts/deps.sh test")
endif()

file(GLOB debs "${DEB_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${DEB_DIR}, found ${count}: run the package_deb test first")
endif()

execute_process(COMMAND "${lintian}" --fail-on error,warning --info --display-info --pedantic
                        "${debs}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian finds errors or warnings in ${debs} (${rc}):\n${out}\n${err}")
endif()
if(DEFINED HARDENED AND NOT HARDENED)
  string(REGEX REPLACE "[A-Z]: [^ ]+: hardening-no-fortify-functions" "" out "${out}")
endif()
if(out MATCHES "(^|\n)[A-Z]: [^ ]+: (hardening-[^ \n]*)")
  message(FATAL_ERROR "lintian finds the program built without a hardening flag (${CMAKE_MATCH_2}):\n${out}")
endif()
