#!/usr/bin/env bash
# Configures and builds into build/<type> (Release by default). Extra arguments go to cmake.
# BUILD_TARGETS names the targets to build (all of them when empty). The build's output is
# kept in build/<type>/build.log; with TGX_FAIL_ON_WARNINGS=1 a warning about our code in it
# fails the build (scripts/check-warnings.sh).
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
mkdir -p "$DIR"
: > "$DIR/build.log"
if [ "$configure" = 1 ]; then
  { cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" "$@" >/dev/null; } 2>&1 | tee "$DIR/build.log"
fi
# shellcheck disable=SC2086
cmake --build "$DIR" -j"$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS} 2>&1 | tee -a "$DIR/build.log"
if [ "${TGX_FAIL_ON_WARNINGS:-0}" = 1 ]; then
  scripts/check-warnings.sh "$DIR/build.log"
fi
