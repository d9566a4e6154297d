#!/usr/bin/env bash
# CPU of an idle TGX, read from /proc over a fixed time: the main screen at rest, the fan-art
# screensaver, music playing (at most 30 s: the demo's albums are short) and music paused
# (the null sound output; decoding and mixing run as with a sound card). The program runs
# offscreen in the demo program folder (tools/demosetup: 24 titles, four synced albums).
#
#   bench/idle.sh [BUILD_DIR] [SECONDS]      (default build/release, 60 s per measure)
#
# Each measure prints the share of one core the process used (user + system time over the
# wall time), its busiest threads, and the load average of the machine meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
SECS="${2:-60}"
TGX="$PWD/$BUILD/programs/TGX"
SETUP="$PWD/$BUILD/tools/demosetup/demosetup"
[ -x "$TGX" ] && [ -x "$SETUP" ] || { echo "no $TGX or $SETUP (build first)" >&2; exit 1; }

WORK="$(mktemp -d)"
PROG="$WORK/prog"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir -p "$PROG" "$WORK/run" "$WORK/reg"
chmod 700 "$WORK/run"
cp "$TGX" "$PWD/$BUILD"/programs/*.so "$PROG/"
cp -r "$PWD/$BUILD/programfiles/." "$PROG/"
export TGX_PROGRAM_DIR="$PROG/" TGX_REGISTRY_ROOT="$WORK/reg" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=offscreen \
  TGX_AUDIO_OUTPUT=null
"$SETUP" "$PROG" | tail -n 1
TICK=$(getconf CLK_TCK)
CFG="$(cat "$PROG/TGX.cfg")"

# user + system ticks of a /proc stat line (the name in parentheses may hold spaces)
ticks() { sed 's/.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'; }

send() { # a command to the program's window endpoint
  python3 - "$(ls -d "$WORK"/run/tgx-windows/* | head -n1)" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX); s.settimeout(10); s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n"); s.recv(64)
PY
}

start() { # start [args...]: the program with the screensaver setting $SAVER, until its start-up has ended
  rm -rf "$PROG/Logs"
  printf '%s' "$CFG" | sed "s/^\[Display Settings\]\r\$/[Display Settings]\r\nScreensaverEnabled=$SAVER\r\nScreensaverDelay=5\r\nScreensaverInterval=15\r/" >"$PROG/TGX.cfg"
  "$PROG/TGX" "$@" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 1200); do
    cat "$PROG"/Logs/DebugLog*.txt 2>/dev/null | grep -q "END OF STARTUP DEBUG LOG" && break
    sleep 0.1
  done
  for _ in $(seq 1 300); do ls "$WORK"/run/tgx-windows/* >/dev/null 2>&1 && break; sleep 0.1; done
}

stop() { send CLOSE || true; for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done; kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }

measure() { # measure NAME [SECONDS]: CPU share over SECONDS (default SECS)
  local secs="${2:-$SECS}"
  declare -A before
  for t in /proc/"$pid"/task/*; do before[${t##*/}]=$(ticks "$t/stat"); done
  local p0 w0 p1 w1
  p0=$(ticks /proc/"$pid"/stat); w0=$(date +%s%N)
  sleep "$secs"
  p1=$(ticks /proc/"$pid"/stat); w1=$(date +%s%N)
  local threads=""
  for t in /proc/"$pid"/task/*; do
    local id=${t##*/} now
    now=$(ticks "$t/stat")
    [ -n "$now" ] && threads+="$(( now - ${before[$id]:-0} )) $(cat "$t/comm" 2>/dev/null | tr ' ' '_')"$'\n'
  done
  awk -v n="$1" -v p="$((p1 - p0))" -v w="$((w1 - w0))" -v hz="$TICK" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "%-16s %6.2f %% of a core over %.0f s (load average %s)\n", n, 100 * p / hz / (w / 1e9), w / 1e9, load }'
  printf '%s' "$threads" | sort -rn | head -n 3 | awk -v hz="$TICK" -v s="$secs" '$1 > 0 { printf "                 thread %-16s %6.2f %%\n", $2, 100 * $1 / hz / s }'
}

echo "== TGX idle CPU, $SECS s per measure, $(nproc) cores"
SAVER=False start
sleep 5 # the automatic scan of the demo's 24 titles ends
measure "at rest"
stop

SAVER=True start
sleep 10 # the screensaver comes after 5 s without a key
measure "screensaver"
stop

SAVER=False start -Music
sleep 3
send "KEY 40"; sleep 2; send "KEY 13"; sleep 2; send "KEY 13"; sleep 3 # carousel, album, play
# the demo's albums hold four 10 s tracks: the playing measure ends before the album does
measure "music playing" $(( SECS < 30 ? SECS : 30 ))
send "KEY 19"; sleep 2 # pause
measure "music paused"
stop
