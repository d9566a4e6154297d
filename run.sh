#!/usr/bin/env bash
# Starts the front end on the demo library. The first start installs the missing Debian
# packages, builds what runs (the programs, their modules and program files, the demo tool;
# the tests are ./test.sh's) and lays out the demo; later starts only bring that build up to
# date (ninja) and start at once.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open the TGX window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "        Start it from a desktop session, or run it without a window: QT_QPA_PLATFORM=offscreen ./run.sh" >&2
  exit 1
fi
export BUILD_TARGETS=demo
if [ -x build/release/programs/TGX ] && [ -f build/release/build.ninja ]; then
  # Built before: packages are there; a failing build gets the full check after all.
  scripts/build.sh || { scripts/deps.sh && scripts/build.sh; }
else
  scripts/deps.sh
  scripts/build.sh
fi
exec scripts/start-demo.sh "$@"
