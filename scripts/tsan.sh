#!/usr/bin/env bash
# Builds the test programs of the threads that share the library's data with ThreadSanitizer
# into build/tsan and runs their suites: the movie import and its wait, the movie and music
# syncs with their saves and folder scans, the QHB sync client and QHB's sync server (the QHB
# program is built instrumented too), the music engine, the photo service with its sign-in
# listener, and the tray service's servers and mailslots.
#
#   scripts/tsan.sh [--no-build] [ctest arguments...]      (JOBS=3 on a shared machine)
#
# Reports are kept in build/tsan/tsan-logs/; any report fails the run. Qt is not built with
# ThreadSanitizer: what it does inside its own (uninstrumented) code is not seen, and the
# reports that stem only from its inner workings are listed in scripts/tsan.supp, each with
# its reason. Qt's mutexes and wait conditions, and the hand-overs between threads that Qt
# does inside its own code when our code asks for them (queued calls, posted events, pool jobs,
# future results, a thread's end), are made visible to it in the test programs
# (tests/support/tsan/QtLockAnnotations.cpp and QtHandOverAnnotations.cpp, TGX_TSAN_QT_LOCKS).
# What Qt hands over between its own threads (its thread pool's queue, the D-Bus and proxy
# threads) is still not seen; those reports are left in the logs, not suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
DIR="$ROOT/build/tsan"
LOGS="$DIR/tsan-logs"
BUILD=1
CTEST_ARGS=()
for a in "$@"; do
  case "$a" in
    --no-build) BUILD=0 ;;
    *) CTEST_ARGS+=("$a") ;;
  esac
done
JOBS="${JOBS:-$(nproc)}"
FLAGS="-fsanitize=thread -fno-omit-frame-pointer"
TARGETS=(tests_library tests_frontend_sync tests_frontend_media tgx_audio_decoder_module tgx_audio_output_module
  tests_controller_server tests_tray)

# -g1: the line tables are all a report needs, and the build is lighter on a shared machine.
if [ "$BUILD" = 1 ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread" -DTGX_TSAN_QT_LOCKS=ON >/dev/null
  cmake --build "$DIR" -j"$JOBS" --target "${TARGETS[@]}"
fi

rm -rf "$LOGS"
mkdir -p "$LOGS"
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:history_size=4:suppressions=$ROOT/scripts/tsan.supp:log_path=$LOGS/tsan"
export QT_QPA_PLATFORM=offscreen

# The suites of those threads.
SUITES='^tests_library\.(ImportStop|ParallelImport|LibraryCore)$'
SUITES+='|^tests_frontend_sync\.(Import|ImportWaitRun|ImportMessageQueue|SyncPieces|Forms/SyncFixture|MusicSync|MusicSyncPieces|LibrarySafety|ScanTest|MovieArtCache|QHBSync|QHBSyncController|QHBShare)$'
SUITES+='|^tests_frontend_media\.(Audio.*|MusicQueue.*|GooglePhotos.*|AlbumArtCache.*)$'
SUITES+='|^tests_controller_server\.(SyncServer|SyncSessions|SyncRequests|HandOver|QHBProgramSync)$'
SUITES+='|^tests_tray\.(TrayAppServers|TrayMailslots|TrayProgram)$'

status=0
(cd "$DIR" && ctest -j2 --timeout 1800 --output-on-failure -R "$SUITES" "${CTEST_ARGS[@]}") || status=1

reports="$(ls "$LOGS" 2>/dev/null | wc -l)"
if [ "$reports" != 0 ]; then
  echo "== ThreadSanitizer reports ($reports files in $LOGS)"
  for f in "$LOGS"/*; do
    echo "--- $f"
    head -n 60 "$f"
  done
  status=1
fi
if [ "$status" = 0 ]; then
  echo "== Clean: every suite passed and ThreadSanitizer reported nothing"
else
  echo "== NOT clean: see the failures and reports above"
fi
exit "$status"
