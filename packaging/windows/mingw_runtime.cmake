# morvalen_mingw_runtime(VAR): the C++ run-time libraries that programs built
# with this MinGW-w64 compiler load, as full paths: the compiler knows them.
function(morvalen_mingw_runtime var)
  set(paths)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
    endif()
    file(REAL_PATH "${path}" path)
    list(APPEND paths "${path}")
  endforeach()
  set(${var} "${paths}" PARENT_SCOPE)
endfunction()
