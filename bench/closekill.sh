#!/usr/bin/env bash
# Closes and kills the real TGX program many times at chosen instants over large generated
# libraries and counts what a restart finds (the same runs as the real-program tests
# TGXProgramCloseDuringImport, TGXProgramMusicSaveOrder, TGXProgramDamagedMusicDB and
# TGXProgramPathMap, with more runs and larger libraries):
#
#   bench/closekill.sh [BUILD_DIR] [RUNS] [TITLES...]    (default build/release, 15 runs, 2400 and 9600 titles)
#
# Music runs use 500 albums (400 imported, 1,600 tracks). Closes come within the first 3 s of
# the import (CLOSE_DELAY_MS=N for the first N ms: a quick machine imports 2,400 titles in about
# a second, and a later close meets the save instead of the import). Every run prints one line
# "[closekill] ..."; the summary at the end counts the runs and those that lost anything.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
RUNS="${2:-15}"
shift 2 2>/dev/null || shift $#
SIZES=("$@")
[ ${#SIZES[@]} -eq 0 ] && SIZES=(2400 9600)
TESTS="$PWD/$BUILD/tests/tests_frontend_shell"
[ -x "$TESTS" ] || { echo "no $TESTS (build first)" >&2; exit 1; }
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT
export TZ=UTC LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen TGX_TEST_MODE=1 TGX_AUDIO_OUTPUT=null

status=0
for titles in "${SIZES[@]}"; do
  echo "== $RUNS closes during the import of $titles titles"
  (cd "$BUILD/tests" && TGX_CLOSE_RUNS="$RUNS" TGX_CLOSE_TITLES="$titles" TGX_CLOSE_DELAY_MS="${CLOSE_DELAY_MS:-3000}" \
    "$TESTS" --gtest_filter='TGXProgramCloseDuringImport.*:TGXProgramPathMap.*') | tee -a "$LOG" | grep -E '^\[closekill\]|FAILED|PASSED' || status=1
done
echo "== $RUNS kill -9 runs of the music sync over 1,600 tracks, and a damaged music database"
(cd "$BUILD/tests" && TGX_CLOSE_RUNS="$RUNS" TGX_CLOSE_ALBUMS=500 \
  "$TESTS" --gtest_filter='TGXProgramMusicSaveOrder.*:TGXProgramDamagedMusicDB.*') | tee -a "$LOG" | grep -E '^\[closekill\]|FAILED|PASSED' || status=1

echo "== Summary"
closes=$(grep -c '^\[closekill\] import close run=' "$LOG")
closeLost=$(grep '^\[closekill\] import close run=' "$LOG" | awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } if (v["after"] != v["before"]) n++ } END { print n + 0 }')
kills=$(grep -c '^\[closekill\] music kill run=' "$LOG")
inWindow=$(grep '^\[closekill\] music kill run=' "$LOG" | grep -c 'library=new snapshot=old')
killLost=$(grep '^\[closekill\] music kill run=' "$LOG" | awk '{ split($0, a, "after-resync="); split(a[2], b, " of "); if (b[1] != b[2]) n++ } END { print n + 0 }')
stoppedImports=$(grep '^\[closekill\] import close run=' "$LOG" | grep -c 'import=stopped')
echo "closes during an import: $closes runs ($stoppedImports stopped the import, the others came after it), $closeLost left another library than the saved one"
echo "music kills: $kills runs ($inWindow between the library's save and the snapshot), $killLost lost tracks"
grep -E '^\[closekill\] (damaged music db|path map)' "$LOG"
exit "$status"
