#!/usr/bin/env bash
# Key latency of the real TGX program on a large library: keys go in through the window
# endpoint and the title label is read back from the window's description.
#
#   bench/keys_program.sh [BUILD_DIR] [TITLES] [PRESSES]     (default build/release, 9000, 200)
#
# The library is generated (tools/fakelibrary) and imported by the automatic scan; then
#   - Right pressed once at a time (each once the last one is handled): key to new title,
#     min / median / p95 / max, and the main thread's CPU per move;
#   - Left held at a 30 Hz repeat for as many presses: how many moved the selection (the
#     rest were dropped) and the main thread's CPU per move.
# The floor is the in-process dispatch plus redraw (bench_keys). The load average is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
TITLES="${2:-9000}"
PRESSES="${3:-200}"
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac
[ -x "$BUILD/programs/TGX" ] && [ -x "$BUILD/tools/fakelibrary/fakelibrary" ] || { echo "build first" >&2; exit 1; }

WORK="$(mktemp -d)"
PROG="$WORK/prog"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir -p "$PROG" "$WORK/run" "$WORK/reg"
chmod 700 "$WORK/run"
cp "$BUILD/programs/TGX" "$BUILD"/programs/*.so "$PROG/"
cp -r "$BUILD/programfiles/." "$PROG/"
"$BUILD/tools/fakelibrary/fakelibrary" --out "$PROG/Media" --titles "$TITLES" --no-noise >/dev/null
printf 'M:\\Movies=%s\n' "$PROG/Media/Movies" >"$PROG/PathMap.ini"
printf '[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n[Display Settings]\r\nLanguage=English\r\nScreensaverEnabled=False\r\n\r\n' >"$PROG/TGX.cfg"
export TGX_PROGRAM_DIR="$PROG/" TGX_REGISTRY_ROOT="$WORK/reg" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=offscreen \
  TGX_AUDIO_OUTPUT=null
"$PROG/TGX" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 6000); do [ -f "$PROG/TGX_SmartSync.bin" ] && break; sleep 0.1; done
[ -f "$PROG/TGX_SmartSync.bin" ] || { echo "the import did not end" >&2; exit 1; }
sleep 3
echo "== keys through the real program: $TITLES titles, $PRESSES presses, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$(ls -d "$WORK"/run/tgx-windows/* | head -n1)" "$pid" "$PRESSES" <<'PY'
import os, socket, statistics, sys, time
endpoint, pid, presses = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
hz = os.sysconf("SC_CLK_TCK")

def send(cmd):
    s = socket.socket(socket.AF_UNIX); s.settimeout(10); s.connect(endpoint)
    s.sendall(cmd.encode() + b"\n"); a = s.recv(64); s.close(); return a

def describe():
    send("DESCRIBE")
    head, title = {}, None
    for line in open(endpoint + ".txt", encoding="utf-8", errors="replace").read().split("\n"):
        f = line.split("\t")
        if len(f) == 2: head[f[0]] = f[1]
        if f[0] == "LabelTitle" and len(f) > 7: title = f[7]
    return head, title

def main_cpu():  # ticks of the main thread (its id is the process id)
    return sum(int(v) for v in open(f"/proc/{pid}/task/{pid}/stat").read().rsplit(")", 1)[1].split()[11:13])

def idle():
    t = time.monotonic()
    while describe()[0].get("KeyBusy") != "0" and time.monotonic() - t < 10: time.sleep(0.002)

_, title = describe()
seq, lat = [title], []
cpu0 = main_cpu()
for _ in range(presses):
    idle()
    before = seq[-1]
    t0 = time.monotonic()
    send("KEY 39")
    while True:
        _, now = describe()
        if now != before or time.monotonic() - t0 > 2: break
    lat.append((time.monotonic() - t0) * 1000)
    seq.append(now)
cpu = (main_cpu() - cpu0) / hz * 1000 / presses
lat.sort()
p = lambda q: lat[min(len(lat) - 1, int(q * len(lat)))]
print(f"single presses: key to new title min {lat[0]:.1f} ms, median {statistics.median(lat):.1f} ms, p95 {p(0.95):.1f} ms, "
      f"max {lat[-1]:.1f} ms; main thread {cpu:.1f} ms CPU per move (includes answering the reads)")

idle(); time.sleep(0.5)
cpu0 = main_cpu()
t = time.monotonic()
for i in range(presses):
    send("KEY 37")
    t += 1 / 30
    time.sleep(max(0, t - time.monotonic()))
time.sleep(1); idle(); time.sleep(0.5)
_, end = describe()
cpuHeld = (main_cpu() - cpu0) / hz * 1000
at = max((i for i, v in enumerate(seq) if v == end), default=-1)
moved = presses - at if at >= 0 else None
if moved is None:
    print(f"held at 30 Hz: the selection ended on {end!r}, outside the titles walked (cannot count)")
else:
    print(f"held at 30 Hz: {moved} of {presses} presses moved the selection, {presses - moved} dropped; "
          f"main thread {cpuHeld / max(moved, 1):.1f} ms CPU per move")
PY
python3 - "$(ls -d "$WORK"/run/tgx-windows/* | head -n1)" <<'PY' || true
import socket, sys
s = socket.socket(socket.AF_UNIX); s.settimeout(5); s.connect(sys.argv[1]); s.sendall(b"CLOSE\n"); s.recv(16)
PY
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
