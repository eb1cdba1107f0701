# Installs the build tree into a fresh DESTDIR under the /usr/local prefix and
# checks that every file lands under both, that the expected files are there
# and that the desktop entry and the metainfo pass their validators.
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -DID=<desktop id> -P install_check.cmake
cmake_minimum_required(VERSION 3.25)

foreach(tool desktop-file-validate appstreamcli file)
  find_program(${tool}_path ${tool})
  if(NOT ${tool}_path)
    message(FATAL_ERROR "${tool} is not installed: run scripts/deps.sh test")
  endif()
endforeach()

set(root "${WORK_DIR}/root")
set(prefix usr/local)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${root}")

set(ENV{DESTDIR} "${root}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "/${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(expected
    bin/morvalen
    share/applications/${ID}.desktop
    share/icons/hicolor/32x32/apps/${ID}.png
    share/icons/hicolor/scalable/apps/${ID}.svg
    share/metainfo/${ID}.metainfo.xml
    share/doc/morvalen/copyright
    share/doc/morvalen/changelog.gz
    share/man/man1/morvalen.1.gz
    share/man/bg/man1/morvalen.1.gz)
set(failures "")
foreach(path IN LISTS expected)
  if(NOT EXISTS "${root}/${prefix}/${path}")
    string(APPEND failures "missing: ${prefix}/${path}\n")
  endif()
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
foreach(path IN LISTS installed)
  if(NOT path MATCHES "^${prefix}/")
    string(APPEND failures "outside the prefix: ${path}\n")
  endif()
endforeach()

# The right picture in the right place: the 32x32 folder holds the 32 x 32
# rendering, and the program is a runnable binary, not a stray file.
execute_process(COMMAND "${file_path}" -b "${root}/${prefix}/share/icons/hicolor/32x32/apps/${ID}.png"
                OUTPUT_VARIABLE kind OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT kind MATCHES "^PNG image data, 32 x 32,")
  string(APPEND failures "the 32x32 icon is not a 32 x 32 PNG: ${kind}\n")
endif()
execute_process(COMMAND "${file_path}" -b "${root}/${prefix}/bin/morvalen"
                OUTPUT_VARIABLE kind OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT kind MATCHES "^ELF .* (executable|shared object)")
  string(APPEND failures "bin/morvalen is not an ELF program: ${kind}\n")
endif()

# The launcher points at the icon and the metainfo at the launcher, by id.
file(STRINGS "${root}/${prefix}/share/applications/${ID}.desktop" icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${ID}")
  string(APPEND failures "the desktop entry names the icon '${icon}', not Icon=${ID}\n")
endif()
# The projector action: listed in Actions, named in Bulgarian, and starting
# the program with the option that fits the window to the screen.
file(READ "${root}/${prefix}/share/applications/${ID}.desktop" entry)
if(NOT entry MATCHES "\nActions=([^\n]*;)?projector;")
  string(APPEND failures "the desktop entry's Actions do not list projector\n")
endif()
string(FIND "${entry}" "\n[Desktop Action projector]\n" start)
if(start EQUAL -1)
  string(APPEND failures "the desktop entry has no [Desktop Action projector] group\n")
else()
  string(SUBSTRING "${entry}" ${start} -1 action)
  string(SUBSTRING "${action}" 1 -1 action)
  string(FIND "${action}" "\n[" end)
  string(SUBSTRING "${action}" 0 ${end} action)
  if(NOT action MATCHES "\nName\\[bg\\]=[^\n]")
    string(APPEND failures "the projector action has no Bulgarian name:\n${action}\n")
  endif()
  if(NOT action MATCHES "\nExec=morvalen --projector(\n|$)")
    string(APPEND failures "the projector action does not run morvalen --projector:\n${action}\n")
  endif()
endif()

file(READ "${root}/${prefix}/share/metainfo/${ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${ID}\\.desktop</launchable>")
  string(APPEND failures "the metainfo does not launch ${ID}.desktop\n")
endif()

execute_process(COMMAND "${desktop-file-validate_path}" "${root}/${prefix}/share/applications/${ID}.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  string(APPEND failures "desktop-file-validate (${rc}):\n${out}\n")
endif()
execute_process(COMMAND "${appstreamcli_path}" validate --no-net "${root}/${prefix}/share/metainfo/${ID}.metainfo.xml"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  string(APPEND failures "appstreamcli validate (${rc}):\n${out}\n")
endif()

if(failures)
  message(FATAL_ERROR "The install tree under ${root} is wrong:\n${failures}")
endif()
