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
    target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QByteArray>)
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
# *.cpp directly in tests/DIR, registered with CTest.
function(tgx_test_folder name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} tgx_test_support GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/${dir})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;TGX_TEST_MODE=1;TGX_AUDIO_OUTPUT=null"
               TIMEOUT 300)
endfunction()
