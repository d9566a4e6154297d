# The bodies of the fuzz targets as one library, shared by the libFuzzer wrappers (fuzz/)
# and the regression test (tests/fuzz/). Included from both; defined once.
if(NOT TARGET tgx_fuzz_targets)
  file(GLOB _fuzz_target_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/targets/*.cpp)
  add_library(tgx_fuzz_targets STATIC ${_fuzz_target_srcs} ${CMAKE_SOURCE_DIR}/fuzz/targets/FuzzTargets.h)
  target_include_directories(tgx_fuzz_targets PUBLIC ${CMAKE_SOURCE_DIR}/fuzz/targets)
  target_link_libraries(tgx_fuzz_targets PUBLIC tgx_tray tgx_ipc tgx_shared tgx_platform ${TGX_FRONTEND_LIBS})
endif()
