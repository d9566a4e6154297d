#!/usr/bin/env bash
# Configures and builds into build/<type> (Release by default). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
TYPE="${BUILD_TYPE:-Release}"
DIR="build/${TYPE,,}"
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" "$@" >/dev/null
cmake --build "$DIR" -j"$(nproc)"
