#!/usr/bin/env bash
# Installs what is missing, builds (a warning about our code fails the run) and runs every
# test; then every test program once more with its tests in shuffled order
# (TGX_SHUFFLE_SEED picks the order, default 1).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# A warning about our code fails the run as an error would.
TGX_FAIL_ON_WARNINGS=1 scripts/build.sh
cd build/release
# The tests that drive a real program spend most of their time waiting for it: on a small
# machine two run per core keep the cores busy.
cores=$(nproc)
jobs=$((cores <= 4 ? 2 * cores : cores))
ctest --output-on-failure -j"$jobs" --timeout 600
GTEST_RANDOM_SEED="${TGX_SHUFFLE_SEED:-1}" \
  ctest --output-on-failure -j"$jobs" --timeout 600 -C Shuffled -L shuffled
