# CPack's own installer script, changed where a school's computers need it
# otherwise; cpack finds the result first on CMAKE_MODULE_PATH. Each change
# names the text it replaces, and the build stops if CPack's script no longer
# has it, rather than ship an installer that quietly does the old thing.
#
# - No page that asks for a Start-menu folder: the shortcuts go into
#   "Morvalen" in the Start menu, as on Linux they go under Education.
# - No "Uninstall" shortcut: programs are removed from Settings -> Apps.
# - No key of its own under HKLM\Software: where the program is installed is
#   in its uninstall entry (InstallLocation). The uninstaller still removes
#   the key an earlier installer made, and its publisher's key when empty.
# - The options file that cpack writes as it packs goes in without its time,
#   which is the time of packing; every installed file keeps its time.
set(template "${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in")
file(READ "${template}" script)

function(morvalen_nsis_replace old new)
  string(FIND "${script}" "${old}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${template} no longer has the text to change:\n${old}")
  endif()
  string(REPLACE "${old}" "${new}" changed "${script}")
  set(script "${changed}" PARENT_SCOPE)
endfunction()

morvalen_nsis_replace([[
  ;Start Menu Folder Page Configuration
  !define MUI_STARTMENUPAGE_REGISTRY_ROOT "SHCTX"
  !define MUI_STARTMENUPAGE_REGISTRY_KEY "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  !define MUI_STARTMENUPAGE_REGISTRY_VALUENAME "Start Menu Folder"
  !insertmacro MUI_PAGE_STARTMENU Application $STARTMENU_FOLDER
]] "")
morvalen_nsis_replace([[
  ;Store installation folder
  WriteRegStr SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "" $INSTDIR
]] "")
morvalen_nsis_replace([[
  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
]] [[
  StrCpy $STARTMENU_FOLDER "@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]])
morvalen_nsis_replace([[
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk" "$INSTDIR\@CPACK_NSIS_UNINSTALL_NAME@.exe"
]] "")
morvalen_nsis_replace([[
  !insertmacro MUI_STARTMENU_WRITE_END
]] "")
morvalen_nsis_replace([[
  !insertmacro MUI_STARTMENU_GETFOLDER Application $MUI_TEMP
]] [[
  StrCpy $MUI_TEMP "$START_MENU"
]])
morvalen_nsis_replace([[
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
]] [[
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"
]])
morvalen_nsis_replace([[
  ReserveFile "NSIS.InstallOptions.ini"
]] [[
  SetDateSave off
  ReserveFile "NSIS.InstallOptions.ini"
  SetDateSave on
]])
morvalen_nsis_replace([[
    !insertmacro MUI_INSTALLOPTIONS_EXTRACT "NSIS.InstallOptions.ini"
]] [[
    SetDateSave off
    !insertmacro MUI_INSTALLOPTIONS_EXTRACT "NSIS.InstallOptions.ini"
    SetDateSave on
]])

file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/nsis/NSIS.template.in" "${script}")
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_BINARY_DIR}/nsis")
