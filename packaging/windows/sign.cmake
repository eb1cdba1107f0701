# Run by cpack before it packs and again after, when the publisher's
# certificate is given (see sign.sh): first morvalen.exe as staged, so that
# the program is signed inside the zip, the installer and the MSI; then the
# installer and the MSI themselves, before their checksums are taken. A zip
# cannot carry a signature.
if("$ENV{MORVALEN_SIGN_PKCS12}" STREQUAL "")
  return()
endif()
if(DEFINED CPACK_PACKAGE_FILES)
  set(files "")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.(exe|msi)$")
      list(APPEND files "${package}")
    endif()
  endforeach()
else()
  set(files "${CPACK_TEMPORARY_DIRECTORY}/morvalen.exe")
endif()
if(files)
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/sign.sh" ${files} COMMAND_ERROR_IS_FATAL ANY)
endif()
