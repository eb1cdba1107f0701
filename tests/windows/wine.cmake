# Built for Windows on Linux, the test programs run under Wine: wine.sh is
# CTest's emulator for every program built after this is included, so each
# test is defined as on Linux. They run in Wine prefixes of the build's own,
# which fixture tests make first (see CMakeLists.txt beside this file):
#   plain  as Wine comes, without Times New Roman;
#   times  with Times New Roman, as a Windows machine has it.

set(MORVALEN_WINE_FONTS "/usr/share/fonts/truetype/liberation2" CACHE PATH
    "A folder of TrueType fonts for the offscreen platform under Wine")
set(MORVALEN_WINE_FONTS_WITHOUT_TIMES "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "A folder of fonts with neither Times New Roman nor a metric-compatible stand-in")
set(MORVALEN_WINE_DIR "${CMAKE_BINARY_DIR}/wine")

include(${PROJECT_SOURCE_DIR}/packaging/windows/mingw_runtime.cmake)
morvalen_mingw_runtime(runtime)
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
get_target_property(qt_platform Qt6::QOffscreenIntegrationPlugin IMPORTED_LOCATION_RELEASE)
if(NOT qt_core OR NOT qt_platform)
  message(FATAL_ERROR "The tests under Wine need a release build of Qt with its offscreen platform")
endif()
set(dll_dirs)
foreach(library IN LISTS qt_core runtime)
  get_filename_component(dir "${library}" DIRECTORY)
  list(APPEND dll_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES dll_dirs)
list(JOIN dll_dirs ":" dll_dirs)
get_filename_component(plugin_dir "${qt_platform}" DIRECTORY)
get_filename_component(plugin_dir "${plugin_dir}" DIRECTORY)

# The command that runs a program of the build under Wine; the prefix, the
# program and its arguments follow.
set(MORVALEN_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/wine.sh" "${dll_dirs}" "${plugin_dir}"
                      "${MORVALEN_WINE_FONTS}")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVALEN_WINE_RUN} "${MORVALEN_WINE_DIR}/plain")
endif()
