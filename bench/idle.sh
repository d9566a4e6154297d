#!/usr/bin/env bash
# CPU of an idle TGX, read from /proc over a fixed time: the main screen at rest, the fan-art
# screensaver, music playing (at most 30 s: the demo's albums are short) and music paused
# (the null sound output; decoding and mixing run as with a sound card), the music screensaver
# starting meanwhile as it does for users; then music paused with the music screensaver off.
# The program runs offscreen in the demo program folder (tools/demosetup: 24 titles, four synced albums).
#
#   bench/idle.sh [BUILD_DIR] [SECONDS]      (default build/release, 60 s per measure)
#
# Each measure prints the share of one core the process used (user + system time over the
# wall time), its busiest threads, and the load average of the machine meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
SECS="${2:-60}"
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac
TGX="$BUILD/programs/TGX"
SETUP="$BUILD/tools/demosetup/demosetup"
[ -x "$TGX" ] && [ -x "$SETUP" ] || { echo "no $TGX or $SETUP (build first)" >&2; exit 1; }

WORK="$(mktemp -d)"
PROG="$WORK/prog"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir -p "$PROG" "$WORK/run" "$WORK/reg"
chmod 700 "$WORK/run"
cp "$TGX" "$BUILD"/programs/*.so "$PROG/"
cp -r "$BUILD/programfiles/." "$PROG/"
export TGX_PROGRAM_DIR="$PROG/" TGX_REGISTRY_ROOT="$WORK/reg" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=offscreen \
  TGX_AUDIO_OUTPUT=null
"$SETUP" "$PROG" | tail -n 1
CFG="$(cat "$PROG/TGX.cfg")"

send() { # a command to the program's window endpoint
  python3 - "$(ls -d "$WORK"/run/tgx-windows/* | head -n1)" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX); s.settimeout(10); s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n"); s.recv(64)
PY
}

start() { # start [args...]: the program with the screensaver setting $SAVER (and the music
  # screensaver's mode $MUSICSAVER when set), until its start-up has ended
  rm -rf "$PROG/Logs"
  local extra=""
  [ -n "${MUSICSAVER:-}" ] && extra="MusicScreensaverMode=$MUSICSAVER\r\n"
  printf '%s' "$CFG" | sed "s/^\[Display Settings\]\r\$/[Display Settings]\r\n${extra}ScreensaverEnabled=$SAVER\r\nScreensaverDelay=5\r\nScreensaverInterval=15\r/" >"$PROG/TGX.cfg"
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
  python3 - "$pid" "$1" "${2:-$SECS}" <<'PY'
import os, sys, time
pid, name, secs = sys.argv[1], sys.argv[2], float(sys.argv[3])
hz = os.sysconf("SC_CLK_TCK")

def ticks(path):  # user + system ticks of a /proc stat line (the name in parentheses may hold spaces)
    try:
        f = open(path).read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return int(f[11]) + int(f[12])

def threads():
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        t = ticks(f"/proc/{pid}/task/{tid}/stat")
        if t is not None:
            try:
                out[tid] = (t, open(f"/proc/{pid}/task/{tid}/comm").read().strip())
            except OSError:
                pass
    return out

t0, p0, w0 = threads(), ticks(f"/proc/{pid}/stat"), time.monotonic()
time.sleep(secs)
p1, w1, t1 = ticks(f"/proc/{pid}/stat"), time.monotonic(), threads()
wall = w1 - w0
load = " ".join(open("/proc/loadavg").read().split()[:3])
print(f"{name:<16} {100 * (p1 - p0) / hz / wall:6.2f} % of a core over {wall:.0f} s (load average {load})")
busy = sorted(((t - t0.get(tid, (0, ""))[0], comm) for tid, (t, comm) in t1.items()), reverse=True)
for d, comm in busy[:3]:
    if d > 0:
        print(f"{'':17}thread {comm:<16} {100 * d / hz / wall:6.2f} %")
PY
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

MUSICSAVER=0 SAVER=False start -Music
sleep 3
send "KEY 40"; sleep 2; send "KEY 13"; sleep 2; send "KEY 13"; sleep 3
send "KEY 19"; sleep 2
measure "paused, no MSS"
stop
