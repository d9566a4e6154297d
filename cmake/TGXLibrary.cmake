include(${CMAKE_CURRENT_LIST_DIR}/TGXPrecompiled.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TGXTestSuites.cmake)

# tgx_library(NAME DIR [PUBLIC|PRIVATE] DEPS...): a static library of every .cpp directly in
# DIR (an interface library while the folder has no sources yet). Includes name their
# folder from the repository root, the only include folder exported besides the
# generated one.
function(tgx_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    if(ARGN)
      list(GET ARGN 0 _first)
      if(_first STREQUAL "PUBLIC" OR _first STREQUAL "PRIVATE")
        target_link_libraries(${name} ${ARGN})
      else()
        target_link_libraries(${name} PUBLIC ${ARGN})
      endif()
    endif()
    tgx_pch_tier_of(${dir} _tier)
    tgx_use_pch(${name} ${_tier})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    list(REMOVE_ITEM ARGN PUBLIC PRIVATE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

function(tgx_link_if_static target dep)
  get_target_property(_t ${target} TYPE)
  get_target_property(_d ${dep} TYPE)
  if(_t STREQUAL "STATIC_LIBRARY" AND _d STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${target} PUBLIC ${dep})
  endif()
endfunction()

# tgx_test_folder(NAME DIR LIBS...): one GoogleTest executable for every *_test.cpp /
# *.cpp directly in tests/DIR, registered with CTest one suite per test (see TGXTestSuites).
function(tgx_test_folder name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} tgx_test_support GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/${dir})
  tgx_use_pch(${name} test)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  # Each test source keeps its fixtures in an anonymous namespace, so that two sources of one
  # unity batch may use the same names. GCC reads a source included into the batch as a
  # header and warns that its TEST_F classes derive from those fixtures; every fixture still
  # belongs to the one source, so that warning does not apply here.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  tgx_add_test_suites(${name})
endfunction()
