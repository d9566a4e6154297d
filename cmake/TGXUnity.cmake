# Unity builds of the libraries: the sources of a folder are compiled in batches of
# TGX_UNITY_BATCH, each batch one compiler run that reads the precompiled header and the
# folder's common headers (the front end's main form among them) once instead of once per
# source. A source stays alone when it
#   - defines a file-scope name (a static or anonymous-namespace function, variable, type
#     or macro) that another source of the same folder defines too, or that a header
#     declares as a free name: in one batch the two would clash, or worse, overload each
#     other without a word (listed below);
#   - opens a namespace for the rest of the file (`using namespace` at file scope, at the
#     start of a line; one inside a function ends with it) or defines a macro it does not
#     #undef again, either of which would reach the sources after it in the batch, or
#     includes its own moc output (these three are found here);
#   - has compile definitions of its own (CMake keeps those alone by itself).
# A new file-scope name that clashes with one in a source of the same batch shows as a
# redefinition error in build/<type>/CMakeFiles/<target>.dir/Unity/unity_<n>_cxx.cxx: rename
# it, or add the source to the list (scripts/check-unity.sh finds what must stay alone).
# A clean build (CI, a fresh clone) gains most; in a working build an edited source
# recompiles its whole batch, so -DTGX_UNITY_BUILD=OFF may suit a long edit-and-test session.
option(TGX_UNITY_BUILD "Build the libraries' sources in unity batches" ON)
set(TGX_UNITY_BATCH 8)
set(TGX_UNITY_ALONE
  frontend/views/movies/CoverWall.cpp
  frontend/views/movies/DetailsPanel.cpp
  platform/SystemEvents_Linux.cpp
  platform/ui/UiDefaultCoverProfile.cpp
  platform/ui/UiDefaultSkin.cpp
  platform/ui/UiLanguagePictures.cpp
  platform/ui/UiSkinGlyphs.cpp
  tray/TGX_SysTray_Form.cpp
)

# tgx_unity(TARGET): TARGET's sources are built in batches, but for those that stay alone.
function(tgx_unity target)
  if(NOT TGX_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TGX_UNITY_BATCH})
  get_target_property(_srcs ${target} SOURCES)
  foreach(_s ${_srcs})
    if(NOT _s MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_s})
    file(STRINGS ${_s} _leaks REGEX "^using namespace |\\.moc\"")
    # A macro the source itself #undefs again reaches no other source.
    file(STRINGS ${_s} _defines REGEX "^[ \t]*#[ \t]*define ")
    foreach(_d ${_defines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z0-9_]+).*" "\\1" _macro "${_d}")
      file(STRINGS ${_s} _undef REGEX "^[ \t]*#[ \t]*undef[ \t]+${_macro}[ \t]*$")
      if(NOT _undef)
        list(APPEND _leaks "${_d}")
      endif()
    endforeach()
    if(_leaks OR _rel IN_LIST TGX_UNITY_ALONE)
      set_source_files_properties(${_s} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
