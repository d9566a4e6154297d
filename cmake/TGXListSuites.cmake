# Lists the test suites of a GoogleTest program into a file that ctest reads:
#   cmake -D EXECUTABLE=<program> -D OUTPUT=<file> -P TGXListSuites.cmake
# The real-program suites (TGXProgram*, QHBProgram*) are listed with their tests as well:
# each of their tests starts the program on its own, so ctest runs them side by side.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${_rc}):\n${_out}\n${_err}")
endif()

set(_suites)
set(_cases)
set(_suite "")
string(REPLACE "\n" ";" _lines "${_out}")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
  if(_line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
  elseif(_line MATCHES "^  ([^ #]+)( *#.*)?$")
    set(_case "${CMAKE_MATCH_1}")
    if(_suite MATCHES "^(TGXProgram|QHBProgram)")
      list(APPEND _cases "${_suite}.${_case}")
    endif()
  endif()
endforeach()
if(NOT _suites)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} lists no test suite:\n${_out}")
endif()
file(WRITE "${OUTPUT}.tmp" "set(_tgx_suites \"${_suites}\")\nset(_tgx_cases \"${_cases}\")\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
