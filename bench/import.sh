#!/usr/bin/env bash
# Full import, unchanged second start and memory of TGX over a generated library.
#
#   bench/import.sh [BUILD_DIR] [RUNS] [TITLES] [CPUS...]
#       (default build/release, 3 runs, 10000 titles, CPUS "all" then "0,1")
#
# Each CPUS entry is one series of RUNS runs: "all" on every core, anything else the CPU
# list the program and the floors are pinned to with taskset (e.g. 0,1 for a two-core
# machine).
# Generates a library with tools/fakelibrary (series, episodes, box sets), lays out a program
# folder that reaches it as M:\Movies\ through PathMap.ini with the automatic scan on, and runs
# the real TGX offscreen. Each run:
#   - full import: a fresh program folder (no database, no snapshot), from the process start
#     until the snapshot is committed (it follows the saved database); within it the import
#     itself, the life of the import thread (from its start, seen by the first look that finds
#     it, until it ends once the library is complete), and the time from the import's start to
#     the library saved;
#   - second start: the same folder again, nothing changed, until the smart sync commits its
#     snapshot anew;
#   - the library shown: a third such start with the start-up performance log on, from the
#     process start until the log is written (the end of the first show, which follows the
#     library's load and its first wall);
#   - the CPU of the whole process and of its main thread (from the process start, while the
#     import thread exists, and while the import works: until the import thread announces its
#     end, seen as its first sleep (it then sleeps between the repeats of its end message while
#     the sync completes the library on the main thread); the main thread's time is taken at the
#     last look before that sleep), resident memory at rest after the second start (and its
#     peak), and the load average at the run's start.
# `find` over the same tree and reading every document (`cksum` of every XML file: each byte
# read once through one buffer) are timed in the same run: the import's floors. (`cat` is not
# used: it maps and unmaps a buffer per file, and on a virtual machine every unmapping costs
# more than reading a document, which made that floor several times the reading itself.) The database load inside the program is
# taken from bench_dbload (a new process per run) when it is built.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/release}"
RUNS="${2:-3}"
TITLES="${3:-10000}"
shift $(($# < 3 ? $# : 3))
SERIES=("$@")
[ ${#SERIES[@]} -gt 0 ] || SERIES=(all 0,1)
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac
TGX="$BUILD/programs/TGX"
GEN="$BUILD/tools/fakelibrary/fakelibrary"
[ -x "$TGX" ] || { echo "no $TGX (build first)" >&2; exit 1; }
[ -x "$GEN" ] || { echo "no $GEN (build first)" >&2; exit 1; }
# Without its skin and program files TGX does not get as far as the import.
[ -d "$BUILD/programfiles/Skins" ] || { echo "no $BUILD/programfiles/Skins (build the tgx_programfiles and skins targets)" >&2; exit 1; }

WORK="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/run" "$WORK/reg"
chmod 700 "$WORK/run"
export TGX_REGISTRY_ROOT="$WORK/reg" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=offscreen

echo "generating $TITLES titles ..."
"$GEN" --out "$WORK/lib" --titles "$TITLES" >"$WORK/gen.txt"
LIB="$WORK/lib/Movies"
echo "library: $(cat "$WORK/gen.txt"), $(find "$LIB" -name '*.xml' | wc -l) documents, $(du -sm --apparent-size "$LIB" | cut -f1) MB"
CLK=$(getconf CLK_TCK)

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
# The watch below uses only builtins (bench/watch.sh): the program is timed without a
# process started beside it every poll.
source bench/watch.sh

prepare() {
  local prog="$1"
  rm -rf "$prog"
  mkdir -p "$prog"
  cp -r "$BUILD/programfiles/." "$prog/"
  printf 'M:\\Movies=%s\n' "$LIB" >"$prog/PathMap.ini"
  printf '[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n' >"$prog/TGX.cfg"
}

# Starts TGX on program folder $1 and waits until its snapshot file is committed anew (a
# file that is not the snapshot the folder held at the start). Sets: wall (ms), cpu and
# maincpu (ms), rss and hwm (KiB).
run_until_snapshot() {
  local prog="$1" snap="$1/TGX_SmartSync.bin" old="$WORK/previous-snapshot"
  rm -f "$old"
  # A hard link keeps the previous snapshot's inode, so a new one is never taken for it.
  [ -e "$snap" ] && ln "$snap" "$old"
  TGX_PROGRAM_DIR="$prog/" "${PIN[@]}" "$TGX" >/dev/null 2>&1 &
  pid=$!
  now_us
  local t0=$NOW_US it0="" im0=0 it1="" im1=0 itid="" mns0=0 iend="" iwork=0 mwork=0 committed="" f
  shown=0
  for ((w = 0; w < 60000; w++)); do           # at most about 2 minutes
    # the end of the first show (the start-up performance log is written then); on a start
    # with a library it follows the library's load and its first wall
    if [ "$shown" = 0 ]; then
      for f in "$prog/Logs/"Startup\ Performance\ Log_*.txt; do
        if [ -e "$f" ]; then now_us; shown=$(((NOW_US - t0) / 1000)); fi
        break
      done
    fi
    if [ -e "$snap" ] && ! [ "$snap" -ef "$old" ]; then
      committed=1
      break
    fi
    # the main thread's CPU while the import thread exists
    if [ -z "$it0" ]; then
      thread_named "$pid" "TGX import"
      if [ -n "$THREAD" ]; then
        itid=$THREAD
        now_us; it0=$NOW_US
        proc_ticks "/proc/$pid/task/$pid/stat"; im0=$TICKS
        thread_run_ns "$pid" "$pid"; mns0=$RUN_NS
      fi
    elif [ -z "$it1" ]; then
      if [ ! -e "/proc/$pid/task/$itid" ]; then
        now_us; it1=$NOW_US
        proc_ticks "/proc/$pid/task/$pid/stat"; im1=$TICKS
      elif [ -z "$iend" ]; then
        # the import works until it announces its end: its thread then sleeps between the
        # repeats of its end message while the sync completes the library
        if thread_sleeping "$pid" "$itid"; then
          iend=1
        else
          now_us; thread_run_ns "$pid" "$pid"
          iwork=$(((NOW_US - it0) / 1000)) mwork=$(((RUN_NS - mns0) / 1000000))
        fi
      fi
    fi
    nap 0.002
  done
  now_us
  wall=$(((NOW_US - t0) / 1000))
  proc_ticks "/proc/$pid/stat"; cpu=$((TICKS * 1000 / CLK))
  proc_ticks "/proc/$pid/task/$pid/stat"; maincpu=$((TICKS * 1000 / CLK))
  importwall=0 importmain=0 importstart=0 workwall=$iwork workmain=$mwork
  if [ -n "$it0" ]; then
    importstart=$(((it0 - t0) / 1000))
    if [ -z "$it1" ]; then
      now_us; it1=$NOW_US
      proc_ticks "/proc/$pid/task/$pid/stat"; im1=$TICKS
    fi
    importwall=$(((it1 - it0) / 1000))
    importmain=$(((im1 - im0) * 1000 / CLK))
  fi
  sleep 1                                      # at rest
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  rm -f "$old" "$prog/Logs/"Startup\ Performance\ Log_*.txt
  [ -n "$committed" ] || { echo "no snapshot written in $prog" >&2; exit 1; }
}

stats() { sort -n | awk '{a[NR]=$1} END {printf "%d / %d / %d", a[1], a[int((NR+1)/2)], a[NR]}'; }

# One series of RUNS runs; PIN is the command prefix that pins them (empty for every core).
series() {
  LABEL="$1"
  PIN=()
  [ "$1" = all ] || PIN=(taskset -c "$1")
  fulls=() seconds=() showns=() finds=() docs=() rests=() peaks=() cpus=() mains=() imains=() wmains=() imports=() written=()
  for ((i = 1; i <= RUNS; i++)); do
    la=$(loadavg)
    sync
    t0=$(date +%s%N)
    "${PIN[@]}" find "$LIB" >/dev/null
    f=$(ms "$t0")
    t0=$(date +%s%N)
    "${PIN[@]}" sh -c 'find "$1" -name "*.xml" -print0 | xargs -0 cksum >/dev/null' sh "$LIB"
    d=$(ms "$t0")
    prog="$WORK/prog$i"
    prepare "$prog"
    run_until_snapshot "$prog"
    full=$wall fullcpu=$cpu fullmain=$maincpu fullhwm=$hwm istart=$importstart
    iwall=$importwall imain=$importmain wwall=$workwall wmain=$workmain
    run_until_snapshot "$prog"
    second=$wall secondrss=$rss
    # A third start, unchanged as well, with the start-up performance log on: the log is
    # written at the end of the first show, which follows the library's load and its first
    # wall. (The log's sync timings stay off in the first two starts: with them on, the sync
    # logs every document and does not scan ahead.)
    printf '[Startup & Logging Options]\r\nPerformanceLogging=True\r\n\r\n' >>"$prog/TGX.cfg"
    run_until_snapshot "$prog"
    secondshown=$shown
    db=$(stat -c %s "$prog/TGX_MovieDB.bin")
    imports+=("$iwall") written+=("$((full - istart))")
    fulls+=("$full") seconds+=("$second") showns+=("$secondshown") finds+=("$f") docs+=("$d") rests+=("$((secondrss / 1024))") peaks+=("$((fullhwm / 1024))")
    cpus+=("$fullcpu") mains+=("$((fullmain * 1000 / full))") imains+=("$((imain * 1000 / (iwall > 0 ? iwall : 1)))")
    wmains+=("$((wmain * 1000 / (wwall > 0 ? wwall : 1)))")
    printf 'run %d (load %s): full import %d ms (CPU %d ms, main thread %d ms = %d.%d%% of a core; while the import thread ran %d of %d ms, until its end notice %d of %d ms), find %d ms, ratio %s, reading every document %d ms, ratio %s; second start %d ms, ratio to find %s, library shown after %d ms, ratio to find %s; at rest %d MiB, import peak %d MiB; database %d bytes\n' \
      "$i" "$la" "$full" "$fullcpu" "$fullmain" $((fullmain * 100 / full)) $((fullmain * 1000 / full % 10)) "$imain" "$iwall" "$wmain" "$wwall" "$f" \
      "$(awk -v a="$full" -v b="$f" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}')" "$d" \
      "$(awk -v a="$full" -v b="$d" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}')" "$second" \
      "$(awk -v a="$second" -v b="$f" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}')" "$secondshown" \
      "$(awk -v a="$secondshown" -v b="$f" 'BEGIN {printf "%.2fx", a / (b > 0 ? b : 1)}')" $((secondrss / 1024)) $((fullhwm / 1024)) "$db"
    rm -rf "$prog"
  done
  echo
  echo "$LABEL: min / median / max over $RUNS runs (load now $(loadavg)):"
  echo "  full import, process start to saved database: $(printf '%s\n' "${fulls[@]}" | stats) ms (target: under 2500 ms; on two cores under 3000 ms)"
  echo "  find over the same tree:                      $(printf '%s\n' "${finds[@]}" | stats) ms"
  fm=$(printf '%s\n' "${fulls[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  nm=$(printf '%s\n' "${finds[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  dm=$(printf '%s\n' "${docs[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "  reading every document:                       $(printf '%s\n' "${docs[@]}" | stats) ms"
  im=$(printf '%s\n' "${imports[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "  the import itself (the import thread's life): $(printf '%s\n' "${imports[@]}" | stats) ms"
  echo "  median ratio the import itself / find:       $(awk -v a="$im" -v b="$nm" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}') (target: within 1.5x)"
  wm=$(printf '%s\n' "${written[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "  the import's start to its library saved:      $(printf '%s\n' "${written[@]}" | stats) ms, median ratio to find $(awk -v a="$wm" -v b="$nm" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}')"
  echo "  median ratio import / find:                   $(awk -v a="$fm" -v b="$nm" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}') (target: within 2x on 8 cores)"
  echo "  median ratio import / reading every document: $(awk -v a="$fm" -v b="$dm" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}')"
  echo "  import CPU (whole process):                   $(printf '%s\n' "${cpus[@]}" | stats) ms"
  echo "  main thread from the process start (per mille): $(printf '%s\n' "${mains[@]}" | stats)"
  echo "  main thread while the import thread exists (per mille): $(printf '%s\n' "${imains[@]}" | stats)"
  echo "  main thread while the import works, until its end notice (per mille): $(printf '%s\n' "${wmains[@]}" | stats) (target: under 50)"
  echo "  unchanged second start to its snapshot:       $(printf '%s\n' "${seconds[@]}" | stats) ms (target: under 500 ms)"
  sm=$(printf '%s\n' "${seconds[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "  median ratio second start / find:             $(awk -v a="$sm" -v b="$nm" 'BEGIN {printf "%.1fx", a / (b > 0 ? b : 1)}')"
  echo "  unchanged second start to its library shown:  $(printf '%s\n' "${showns[@]}" | stats) ms (the end of the first show)"
  hm=$(printf '%s\n' "${showns[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "  median ratio library shown / find:            $(awk -v a="$hm" -v b="$nm" 'BEGIN {printf "%.2fx", a / (b > 0 ? b : 1)}') (target: within 0.5x)"
  echo "  resident at rest after the second start:      $(printf '%s\n' "${rests[@]}" | stats) MiB (target: under 120 MiB)"
  echo "  resident peak of the full import:             $(printf '%s\n' "${peaks[@]}" | stats) MiB"
}

for cpus in "${SERIES[@]}"; do
  series "$cpus"
  echo
done
if [ -x "$BUILD/bench/bench_dbload" ]; then
  echo "database load (bench_dbload: a new process per run, 10,000 titles; target: under 150 ms):"
  "$BUILD/bench/bench_dbload" 5 | sed 's/^/  /' || true
fi
