# Precompiled headers: the standard, Qt and GoogleTest headers that a good part (about a
# third or more) of a tier's sources reach, compiled once per tier and reused by every
# target of that tier (REUSE_FROM). A larger header costs each source more to load
# than it saves the few that use it.
#   core: standard library and Qt Core basics        (platform, shared, ipc, library)
#   ui:   core + Qt Gui and the graphics-view items   (platform/ui, the front end, the other programs)
#   test: core + GoogleTest and the Qt Core classes the tests use
#
# GCC takes a precompiled header only when every macro defined while it was built is
# defined alike where it is used. The donors therefore link Qt Core alone (QT_CORE_LIB,
# QT_NO_DEBUG: every Qt user has them) and take the other modules' include folders
# without their QT_<MODULE>_LIB macros; so a target may link fewer Qt modules than its
# tier names. -Winvalid-pch (added by CMake) reports a header that is not taken.

set(TGX_PCH_CORE
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <list> <map> <memory>
  <optional> <sstream> <vector>
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QList>
  <QtCore/QRecursiveMutex> <QtCore/QString> <QtCore/QStringList>)
set(TGX_PCH_UI ${TGX_PCH_CORE}
  <QtCore/QElapsedTimer> <QtCore/QObject> <QtCore/QPair> <QtCore/QPointF> <QtCore/QPointer> <QtCore/QTimer>
  <QtGui/QColor> <QtGui/QFont> <QtGui/QImage>
  <QtWidgets/QGraphicsEffect> <QtWidgets/QGraphicsObject> <QtWidgets/QGraphicsView>)
set(TGX_PCH_TEST ${TGX_PCH_CORE}
  <QtCore/QDir> <QtCore/QObject> <QtCore/QPair> <QtCore/QTemporaryDir> <QtCore/QThread>
  <gtest/gtest.h>)

set(TGX_PCH_SOURCE ${CMAKE_BINARY_DIR}/pch/tgx_pch.cpp)
file(WRITE ${TGX_PCH_SOURCE}.in "// Donor of the shared precompiled headers.\n")
configure_file(${TGX_PCH_SOURCE}.in ${TGX_PCH_SOURCE} COPYONLY)

# tgx_pch_donor(NAME HEADERS QT_MODULES [LIBS...])
function(tgx_pch_donor name headers modules)
  add_library(${name} OBJECT ${TGX_PCH_SOURCE})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARGN})
  foreach(m ${modules})
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::${m},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${name} PRIVATE ${${headers}})
endfunction()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  tgx_pch_donor(tgx_pch_core TGX_PCH_CORE "")
  tgx_pch_donor(tgx_pch_ui   TGX_PCH_UI   "Gui;Widgets")
endif()

# tgx_use_pch(TARGET TIER): TARGET takes the precompiled header of TIER (core, ui, test).
# Other compilers than GCC (clang for the fuzz targets) refuse a header built with other
# macros: there each target builds its own from the tier's list.
function(tgx_use_pch target tier)
  string(TOUPPER ${tier} _list)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} PRIVATE ${TGX_PCH_${_list}})
    return()
  endif()
  if(tier STREQUAL "test" AND NOT TARGET tgx_pch_test)
    find_package(GTest REQUIRED)
    tgx_pch_donor(tgx_pch_test TGX_PCH_TEST "" GTest::gtest)
  endif()
  target_precompile_headers(${target} REUSE_FROM tgx_pch_${tier})
endfunction()

# The tier of a source folder: the folders that use widgets (the controller's engine, core and
# server run without a display).
function(tgx_pch_tier_of dir out)
  if(dir MATCHES "^(platform/ui|frontend|controller/ui|widgets|exporter|tray|programs)(/|$)")
    set(${out} ui PARENT_SCOPE)
  else()
    set(${out} core PARENT_SCOPE)
  endif()
endfunction()
