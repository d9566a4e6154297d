# Lists the test suites of a GoogleTest program into a file that ctest reads:
#   cmake -D EXECUTABLE=<program> -D OUTPUT=<file> -P TGXListSuites.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${_rc}):\n${_out}\n${_err}")
endif()

set(_suites)
string(REPLACE "\n" ";" _lines "${_out}")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
  if(_line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    list(APPEND _suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT _suites)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} lists no test suite:\n${_out}")
endif()
file(WRITE "${OUTPUT}.tmp" "set(_tgx_suites \"${_suites}\")\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
