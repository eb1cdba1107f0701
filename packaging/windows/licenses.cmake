# The licences of everything the zip and the installer ship, in licenses/:
#   README.txt   which shipped file comes from whom, under which licence, and
#                which file here holds it;
#   Qt/          Qt's LGPL-3 and GPL-3, where its exact source is and how it
#                was configured (SOURCE.txt), Debian's record of its files'
#                licences, and the notices of the third-party code built into
#                its libraries (third-party/), all made by scripts/windows.sh
#                from Qt's source and build (MORVALEN_QT_LICENSES);
#   <package>.copyright.txt  the Debian copyright file of each MinGW-w64
#                package a run-time library comes from: GCC's run-time
#                library exception, winpthreads' licence.
# The program's own MIT licence stays beside it as LICENSE.txt.
#
# morvalen_licenses(RUNTIME_DLLS...)

set(MORVALEN_QT_LICENSES "" CACHE PATH
    "Qt's licence folder, made by scripts/windows.sh beside the Qt it builds")

function(morvalen_licenses)
  if(NOT EXISTS "${MORVALEN_QT_LICENSES}/.complete")
    message(FATAL_ERROR "No licences of Qt for Windows (MORVALEN_QT_LICENSES is "
                        "'${MORVALEN_QT_LICENSES}'): build through scripts/windows.sh, which makes them")
  endif()
  install(DIRECTORY "${MORVALEN_QT_LICENSES}/" DESTINATION licenses/Qt PATTERN .complete EXCLUDE)

  file(READ "${MORVALEN_QT_LICENSES}/SOURCE.txt" source)
  string(REGEX MATCH "^Qt [^ ]+" qt "${source}")
  string(REGEX MATCH "version [^ ]+ \\(Debian" debian_version "${source}")
  string(REGEX REPLACE "version ([^ ]+) .*" "\\1" debian_version "${debian_version}")
  file(STRINGS "${MORVALEN_QT_LICENSES}/third-party/INDEX.txt" notices)
  list(LENGTH notices notice_count)

  set(runtime_text "")
  set(packages "")
  foreach(dll IN LISTS ARGN)
    execute_process(COMMAND dpkg-query -S "${dll}" OUTPUT_VARIABLE owner
                    RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0 OR NOT owner MATCHES "^([^:]+): ")
      message(FATAL_ERROR "No Debian package owns ${dll}, so its licence is unknown")
    endif()
    set(package "${CMAKE_MATCH_1}")
    file(REAL_PATH "/usr/share/doc/${package}/copyright" copyright)
    if(NOT EXISTS "${copyright}")
      message(FATAL_ERROR "${package} has no /usr/share/doc/${package}/copyright")
    endif()
    if(NOT package IN_LIST packages)
      list(APPEND packages "${package}")
      install(FILES "${copyright}" DESTINATION licenses RENAME "${package}.copyright.txt")
    endif()
    get_filename_component(name "${dll}" NAME)
    string(APPEND runtime_text "${name}\n  from Debian's package ${package}: ${package}.copyright.txt\n")
  endforeach()

  string(CONFIGURE [[
Morvalen @PROJECT_VERSION@ for Windows: what it ships, and under which licences

morvalen.exe
  Morvalen, by @MORVALEN_VENDOR@, under the MIT licence: ..\LICENSE.txt

Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\qwindows.dll
  @qt@, by The Qt Company Ltd. and others, under the GNU Lesser General
  Public License version 3: Qt\LGPL-3.0-only.txt, which adds to the GNU
  General Public License version 3: Qt\GPL-3.0-only.txt. They are built
  from Debian's qt6-base source, version @debian_version@; Qt\SOURCE.txt says
  how to get that exact source and how it was configured, and
  Qt\debian-copyright.txt gives the licence of each of its files. You may
  put Qt libraries of your own build in their place.
  Built into them is third-party code, @notice_count@ pieces, each with its
  notice in Qt\third-party\ (Qt\third-party\INDEX.txt lists them):
  FreeType, HarfBuzz, libpng, zlib, PCRE2, double-conversion, md4c and
  others.

The C++ run time of the MinGW-w64 compiler that built all of the above:
the GCC run-time libraries under the GNU General Public License version 3
with the GCC Runtime Library Exception, and winpthreads under its own
permissive licence, as Debian's copyright files of their packages record:

@runtime_text@]] readme @ONLY)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/licenses-README.txt" "${readme}")
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/licenses-README.txt" DESTINATION licenses
          RENAME README.txt)

  # What the installer's licence page shows: the program's licence, then
  # where the others are.
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" mit)
  set(page "${mit}\nMorvalen comes with Qt and the C++ run time of MinGW-w64, each under its own licence; the folder licenses in the installation folder holds every licence and notice, and licenses\\README.txt says which belongs to which file.\n")
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/installer-licence.txt" "${page}")
  set(MORVALEN_INSTALLER_LICENCE "${CMAKE_CURRENT_BINARY_DIR}/installer-licence.txt" PARENT_SCOPE)
endfunction()
