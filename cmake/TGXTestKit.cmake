# The test kit: fakes of the outside peers and services, temporary folders, generated
# audio files. Shared by the tests, the benchmarks and the fuzz targets; the tests add
# their GoogleTest entry (tests/support/TestMain.cpp, BuildTree.cpp) on top.
if(NOT TARGET tgx_testkit)
  file(GLOB _kit CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  list(FILTER _kit EXCLUDE REGEX "/(TestMain|BuildTree|ProgramRun)\\.cpp$")
  add_library(tgx_testkit STATIC ${_kit})
  target_link_libraries(tgx_testkit PUBLIC tgx_platform Qt6::Widgets PkgConfig::TAGLIB)
  tgx_use_pch(tgx_testkit ui)
  # Tests and benchmarks find fixtures in the source tree (tests/support/SourceTree.h).
  target_compile_definitions(tgx_testkit PUBLIC TGX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
