# Started with no display to reach, the program says so in one line and exits
# with status 1: no abort, no core dump.
#   cmake -DPROGRAM=... -P no_display.cmake
foreach(case "unset" ":97")
  if(case STREQUAL "unset")
    set(display --unset=DISPLAY)
  else()
    set(display DISPLAY=${case})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${display}
            ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT status EQUAL 1 OR NOT lines EQUAL 1 OR NOT err MATCHES "no display.*xvfb-run"
     OR err MATCHES "[Rr]einstall")
    message(FATAL_ERROR "display ${case}: status '${status}', stderr:\n${err}")
  endif()
  message(STATUS "display ${case}: status ${status}: ${err}")
endforeach()
