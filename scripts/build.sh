#!/usr/bin/env bash
# Configures and builds into build/<type> (Release by default). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
TYPE="${BUILD_TYPE:-Release}"
# ccache hits across clones of the repository: paths below it are hashed relative.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
DIR="build/${TYPE,,}"
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" "$@" >/dev/null
cmake --build "$DIR" -j"$(nproc)"
