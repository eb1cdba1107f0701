# Run by cpack after it made a package, before it copies the package to
# CPACK_PACKAGE_DIRECTORY: SHA256SUMS there lists its checksum, in the format
# `sha256sum -c` reads. The lines of the other packages in that folder stay,
# so that one file lists every download.
set(folder "${CPACK_PACKAGE_DIRECTORY}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  # cpack's External generator hands on its record of what it staged, which
  # is no download.
  if(name MATCHES "\\.json$")
    continue()
  endif()
  set(sums "${folder}/SHA256SUMS")
  set(lines "")
  if(EXISTS "${sums}")
    file(STRINGS "${sums}" lines)
  endif()
  # A line of a package that is gone, or that was made again, is dropped;
  # the lines are sorted by name, so that the file does not depend on the
  # order in which the packages were made.
  file(SHA256 "${package}" sum)
  set(entries "${name}|${sum}  ${name}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]+  (.+)$" AND NOT CMAKE_MATCH_1 STREQUAL name
       AND EXISTS "${folder}/${CMAKE_MATCH_1}")
      list(APPEND entries "${CMAKE_MATCH_1}|${line}")
    endif()
  endforeach()
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[^|]*\\|" "" entry "${entry}")
    string(APPEND text "${entry}\n")
  endforeach()
  file(WRITE "${sums}" "${text}")
  message(STATUS "${name}: SHA-256 ${sum}, in ${sums}")
endforeach()
