#!/usr/bin/env bash
# Start-up time of TGX with an empty library: from the process start to the end of the
# main form's first show (the moment the start-up performance log is written).
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (default build/release, 5 runs)
#
# For each run it prints the wall time from launching the process until the performance
# log appears, and the in-process figure of the log's last step (measured from the start of
# the main form's creation). The program runs offscreen in a temporary program folder and
# is ended by its process id once the figure is taken.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
RUNS="${2:-5}"
TGX="$PWD/$BUILD/programs/TGX"
[ -x "$TGX" ] || { echo "no $TGX (build first)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/prog" "$WORK/run" "$WORK/reg"
chmod 700 "$WORK/run"
[ -d "$BUILD/programfiles" ] && cp -r "$BUILD/programfiles/." "$WORK/prog/"

# The wait below uses only builtins (bench/watch.sh): no process starts beside the program
# while it is timed.
source bench/watch.sh

export TGX_PROGRAM_DIR="$WORK/prog/" TGX_REGISTRY_ROOT="$WORK/reg" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=offscreen

walls=()
for ((i = 1; i <= RUNS; i++)); do
  rm -rf "$WORK/prog/Logs" "$WORK/prog/TGX_MovieDB.bin" "$WORK/prog/TGX_MusicDB.bin"
  printf '[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n[Startup & Logging Options]\r\nPerformanceLogging=True\r\n\r\n' >"$WORK/prog/TGX.cfg"
  now_us
  t0=$NOW_US
  "$TGX" >/dev/null 2>&1 &
  pid=$!
  log=""
  for ((w = 0; w < 10000; w++)); do           # at most about 10 s
    log=""
    for f in "$WORK/prog/Logs/"Startup\ Performance\ Log_*.txt; do
      [ -e "$f" ] && log=$f
      break
    done
    [ -n "$log" ] && file_mentions "$log" "End of Startup Performance Log" && break
    nap 0.001
  done
  now_us
  t1=$NOW_US
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$log" ]; then echo "run $i: no performance log" >&2; exit 1; fi
  inproc=$(grep -o '^\[[0-9.]*\] End of Startup Performance Log' "$log" | sed 's/^\[\([0-9.]*\)\].*/\1/')
  wall=$(( (t1 - t0) / 1000 ))
  walls+=("$wall")
  printf 'run %d: process start to end of first show %d ms (creation start to end of first show %s s)\n' "$i" "$wall" "$inproc"
done
median=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "median: $median ms (target: under 400 ms)"
