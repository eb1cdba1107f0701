# Builds the Debian package with cpack into a fresh folder and checks its file
# list, its control fields and the SHA256SUMS beside it.
# Usage: cmake -DCPACK=... -DCONFIG=<CPackConfig.cmake> -DWORK_DIR=... -DID=<desktop id>
#              -DVERSION=<project version> -P deb_check.cmake
cmake_minimum_required(VERSION 3.25)

find_program(dpkg_deb dpkg-deb)
find_program(dpkg_shlibdeps dpkg-shlibdeps)
if(NOT dpkg_deb OR NOT dpkg_shlibdeps)
  message(FATAL_ERROR "dpkg-deb and dpkg-shlibdeps are needed: run scripts/deps.sh test")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${CONFIG}" -B "${WORK_DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${rc}):\n${out}")
endif()
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} .deb files, not one: ${debs}\n${out}")
endif()

set(failures "")

# SHA256SUMS beside the package lists it with its checksum.
get_filename_component(deb_name "${debs}" NAME)
file(SHA256 "${debs}" deb_sum)
if(NOT EXISTS "${WORK_DIR}/SHA256SUMS")
  string(APPEND failures "no SHA256SUMS beside the package\n")
else()
  file(STRINGS "${WORK_DIR}/SHA256SUMS" sums)
  if(NOT "${deb_sum}  ${deb_name}" IN_LIST sums)
    string(APPEND failures "SHA256SUMS does not list ${deb_name} with its checksum ${deb_sum}: ${sums}\n")
  endif()
endif()

execute_process(COMMAND "${dpkg_deb}" -c "${debs}" RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c ${debs} failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(paths "")
foreach(line IN LISTS lines)
  if(line MATCHES " \\./([^ ]*)$")
    list(APPEND paths "${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    string(APPEND failures "unexpected dpkg-deb -c line: ${line}\n")
  endif()
endforeach()
foreach(path IN LISTS paths)
  if(NOT path STREQUAL "" AND NOT path MATCHES "^usr/")
    string(APPEND failures "outside /usr: /${path}\n")
  endif()
endforeach()
foreach(path
        usr/bin/morvalen
        usr/share/applications/${ID}.desktop
        usr/share/icons/hicolor/32x32/apps/${ID}.png
        usr/share/icons/hicolor/scalable/apps/${ID}.svg
        usr/share/metainfo/${ID}.metainfo.xml
        usr/share/doc/morvalen/copyright
        usr/share/doc/morvalen/changelog.gz
        usr/share/man/man1/morvalen.1.gz
        usr/share/man/bg/man1/morvalen.1.gz)
  if(NOT path IN_LIST paths)
    string(APPEND failures "missing from the package: /${path}\n")
  endif()
endforeach()

set(fields Package Version Maintainer Description Depends Recommends)
execute_process(COMMAND "${dpkg_deb}" -f "${debs}" ${fields} OUTPUT_VARIABLE control)
foreach(field IN LISTS fields)
  if(control MATCHES "(^|\n)${field}: ([^\n]*)")
    set(${field} "${CMAKE_MATCH_2}")
  else()
    set(${field} "")
    string(APPEND failures "no ${field} field\n")
  endif()
endforeach()
if(NOT Package STREQUAL "morvalen")
  string(APPEND failures "Package is '${Package}', not morvalen\n")
endif()
if(NOT Version STREQUAL VERSION)
  string(APPEND failures "Version is '${Version}', not the project's ${VERSION}\n")
endif()
if(NOT Maintainer MATCHES "<[^>]+@[^>]+>$")
  string(APPEND failures "Maintainer '${Maintainer}' has no address\n")
endif()
# What the program loads but does not link is named by hand; the Qt
# libraries only reach Depends through shlibdeps reading the binary.
foreach(relation
        "Depends fonts-liberation2" "Depends qt6-qpa-plugins" "Depends qt6-translations-l10n"
        "Depends libqt6core6" "Depends libqt6gui6" "Depends libqt6widgets6"
        "Recommends qt6-wayland")
  separate_arguments(relation)
  list(GET relation 0 field)
  list(GET relation 1 package)
  if(NOT ${field} MATCHES "(^|, )${package}( |,|$)")
    string(APPEND failures "${field} does not name ${package}: ${${field}}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The package ${debs} is wrong:\n${failures}\ncontrol fields:\n${control}\nfiles:\n${listing}")
endif()
