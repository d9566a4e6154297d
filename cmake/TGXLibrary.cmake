include(${CMAKE_CURRENT_LIST_DIR}/TGXPrecompiled.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TGXTestSuites.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TGXUnity.cmake)

# Folders whose library (and test program) takes the sources of their subfolders too: the
# screens are grouped by what they show (frontend/views/movies/, music/, ...), one library.
set(TGX_TREE_FOLDERS frontend/views)

# tgx_library(NAME DIR [PUBLIC|PRIVATE] DEPS...): a static library of every .cpp directly in
# DIR (and in its subfolders for the folders of TGX_TREE_FOLDERS; an interface library while
# the folder has no sources yet). Includes name their
# folder from the repository root, the only include folder exported besides the
# generated one.
function(tgx_library name dir)
  if(dir IN_LIST TGX_TREE_FOLDERS)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  endif()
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
    tgx_unity(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    list(REMOVE_ITEM ARGN PUBLIC PRIVATE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  set_target_properties(${name} PROPERTIES TGX_SOURCE_FOLDER ${dir})
endfunction()

# tgx_tsan_annotations(TARGET): in ThreadSanitizer builds (scripts/tsan.sh, TGX_TSAN_QT_LOCKS)
# a test program, or a program the tests start, carries the annotations that make Qt's locks
# and its hand-overs between threads visible to the sanitizer. Nothing in other builds.
function(tgx_tsan_annotations name)
  if(TGX_TSAN_QT_LOCKS)
    set(_locks ${CMAKE_SOURCE_DIR}/tests/support/tsan/QtLockAnnotations.cpp
      ${CMAKE_SOURCE_DIR}/tests/support/tsan/QtHandOverAnnotations.cpp)
    target_sources(${name} PRIVATE ${_locks})
    set_source_files_properties(${_locks} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
      SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# tgx_test_folder(NAME DIR LIBS...): one GoogleTest executable for every *_test.cpp /
# *.cpp directly in tests/DIR, registered with CTest one suite per test (see TGXTestSuites).
function(tgx_test_folder name dir)
  if(dir IN_LIST TGX_TREE_FOLDERS)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  tgx_tsan_annotations(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} tgx_test_support GTest::gtest GTest::gmock)
  tgx_use_pch(${name} test)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  # Each test source keeps its fixtures in an anonymous namespace, so that two sources of one
  # unity batch may use the same names. GCC reads a source included into the batch as a
  # header and warns that its TEST_F classes derive from those fixtures; every fixture still
  # belongs to the one source, so that warning does not apply here.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  tgx_add_test_suites(${name})
endfunction()

# tgx_write_link_graph(FILE): one line "target|type|folder|dependencies" per target of the
# build, for scripts/check-layers.sh. The folder is the library's source folder (or that of a
# program's first source); dependencies are the targets and libraries it links directly.
function(tgx_collect_targets dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subdirs})
    tgx_collect_targets(${_s} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(tgx_write_link_graph file)
  tgx_collect_targets(${CMAKE_SOURCE_DIR} _targets)
  set(_text "")
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_dir ${_t} TGX_SOURCE_FOLDER)
    if(NOT _dir)
      get_target_property(_srcs ${_t} SOURCES)
      set(_dir "")
      if(_srcs)
        list(GET _srcs 0 _first)
        get_target_property(_sdir ${_t} SOURCE_DIR)
        get_filename_component(_first ${_first} ABSOLUTE BASE_DIR ${_sdir})
        get_filename_component(_first ${_first} DIRECTORY)
        file(RELATIVE_PATH _dir ${CMAKE_SOURCE_DIR} ${_first})
      endif()
    endif()
    set(_deps "")
    if(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(_links ${_t} LINK_LIBRARIES)
    endif()
    if(_links)
      foreach(_l ${_links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
        if(NOT _l MATCHES "^\\$<")
          list(APPEND _deps ${_l})
        endif()
      endforeach()
    endif()
    list(JOIN _deps " " _deps)
    string(APPEND _text "${_t}|${_type}|${_dir}|${_deps}\n")
  endforeach()
  file(WRITE ${file} "${_text}")
endfunction()
