#!/usr/bin/env bash
# Configures and builds into build/<type> (Release by default). Extra arguments go to cmake.
# An existing configuration newer than every CMake file is not configured again: ninja
# alone brings the build up to date (it re-runs cmake itself when it must).
set -euo pipefail
cd "$(dirname "$0")/.."
TYPE="${BUILD_TYPE:-Release}"
DIR="build/${TYPE,,}"
configure=1
if [ $# -eq 0 ] && [ -f "$DIR/build.ninja" ] && [ -f "$DIR/CMakeCache.txt" ]; then
  newer=$(find . -path ./build -prune -o \( -name CMakeLists.txt -o -name '*.cmake' -o -name '*.in' \) \
            -newer "$DIR/build.ninja" -print -quit)
  [ -z "$newer" ] && configure=0
fi
if [ "$configure" = 1 ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" "$@" >/dev/null
fi
cmake --build "$DIR" -j"$(nproc)"
