# CTest registration of the GoogleTest programs: one CTest test per test suite
# ("tests_platform.RegistryStore" runs RegistryStore.* in one process), so a test run
# starts one process per suite instead of one per test. A real-program suite
# (TGXProgram*, QHBProgram*) is one CTest test per test instead
# ("tests_frontend_shell.TGXProgramWalk.FastTypingAndAHeldArrowLoseNoKey"): each of its
# tests starts the program anyway, and a long suite then runs side by side. The suites are listed after
# each link (--gtest_list_tests); a failing test is named in the test's output.
#
# Each program is also registered once whole (its real-program suites left out), its tests in shuffled order, under the
# configuration "Shuffled" and the label "shuffled"; a plain ctest run leaves it out:
#   GTEST_RANDOM_SEED=3 ctest -C Shuffled -L shuffled

set(TGX_TEST_ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;TGX_TEST_MODE=1;TGX_AUDIO_OUTPUT=null")
set(TGX_TEST_TIMEOUT 600)
set(TGX_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TGXListSuites.cmake)

# tgx_add_test_suites(TARGET)
function(tgx_add_test_suites target)
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "OUTPUT=${_list}"
            -P ${TGX_LIST_SUITES_SCRIPT}
    BYPRODUCTS ${_list}
    COMMENT "Listing the test suites of ${target}"
    VERBATIM)
  # Read by ctest: one test per listed suite. A program that is not built, or whose
  # listing failed, shows as a failing test.
  file(GENERATE OUTPUT ${_include} CONTENT
"set(_tgx_suites)
set(_tgx_cases)
if(EXISTS \"${_list}\")
  include(\"${_list}\")
endif()
if(NOT _tgx_suites)
  add_test(${target}_NOT_LISTED ${target}_NOT_LISTED)
endif()
foreach(_s IN LISTS _tgx_suites)
  set(_runs)
  foreach(_c IN LISTS _tgx_cases)
    string(FIND \"\${_c}\" \"\${_s}.\" _at)
    if(_at EQUAL 0)
      list(APPEND _runs \"\${_c}\")
    endif()
  endforeach()
  if(NOT _runs)
    set(_runs \"\${_s}\")
  endif()
  foreach(_r IN LISTS _runs)
    if(_r STREQUAL _s)
      set(_filter \"\${_s}.*\")
    else()
      set(_filter \"\${_r}\")
    endif()
    add_test(\"${target}.\${_r}\" \"$<TARGET_FILE:${target}>\" \"--gtest_filter=\${_filter}\")
    set_tests_properties(\"${target}.\${_r}\" PROPERTIES
      ENVIRONMENT \"${TGX_TEST_ENVIRONMENT}\" TIMEOUT ${TGX_TEST_TIMEOUT} WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
    if(_r MATCHES \"(^|[/.])DISABLED_\")
      set_tests_properties(\"${target}.\${_r}\" PROPERTIES DISABLED TRUE)
    endif()
  endforeach()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})

  # The real-program suites (every "...Program" suite, the household) start the programs in
  # processes of their own: their order cannot matter, and the per-suite run has them already.
  add_test(NAME ${target}.shuffled COMMAND ${target} --gtest_shuffle
           "--gtest_filter=-*Program.*:TGXProgram*:QHBProgram*:ExporterProgram*:Household.*"
           CONFIGURATIONS Shuffled)
  set_tests_properties(${target}.shuffled PROPERTIES
    LABELS shuffled ENVIRONMENT "${TGX_TEST_ENVIRONMENT}" TIMEOUT ${TGX_TEST_TIMEOUT})
endfunction()
