#!/usr/bin/env bash
# Builds the programs and tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build/asan, runs the whole test suite, then starts TGX offscreen over a generated library
# and closes it through its window endpoint. Any sanitizer report fails the run.
#
#   scripts/sanitize.sh [--no-build] [--no-tests] [--no-program] [ctest arguments...]
#
# Sanitizer reports of each run are also kept in build/asan/sanitizer-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
DIR="$ROOT/build/asan"
LOGS="$DIR/sanitizer-logs"

BUILD=1 TESTS=1 PROGRAM=1
CTEST_ARGS=()
for a in "$@"; do
  case "$a" in
    --no-build) BUILD=0 ;;
    --no-tests) TESTS=0 ;;
    --no-program) PROGRAM=0 ;;
    *) CTEST_ARGS+=("$a") ;;
  esac
done

JOBS="${JOBS:-$(nproc)}" # JOBS=3 on a shared machine
# Instrumented programs run several times slower; fewer tests at once keep their waits honest.
TEST_JOBS=$(( JOBS > 3 ? JOBS / 2 : 2 ))
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

if [ "$BUILD" = 1 ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$DIR" -j"$JOBS"
fi

rm -rf "$LOGS"
mkdir -p "$LOGS"
# Some program tests run a program as an unprivileged user: its reports must reach the folder too.
chmod 1777 "$LOGS"
# intercept_tls_get_addr=0: this toolchain's LeakSanitizer guesses where a thread's block of a
# loaded module's thread-local variables starts from the 16 bytes in front of it, as an old
# glibc laid it out. glibc now takes the block from malloc, so in front of it lies the
# sanitizer's own chunk header: now and then (when the block starts 16 bytes into a page) the
# guess yields a range such as 0x7198 and the leak check dies scanning it ("Tracer caught
# signal 11"). Without the interception those blocks are still found, from the thread's static
# block through glibc's table of them, both on the heap.
# scripts/asan.supp leaves out reports that come only from system libraries, each with its reason.
export ASAN_OPTIONS="intercept_tls_get_addr=0:detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:suppressions=$ROOT/scripts/asan.supp:log_path=$LOGS/asan"
# scripts/lsan.supp does the same for leaks that lie wholly inside system libraries.
# (The count of suppressed leaks is not printed: a report file is a finding.)
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$LOGS/ubsan"
export QT_QPA_PLATFORM=offscreen

status=0

# Left out by name:
# - tests_platform.MemoryRelease and tests_platform.OneHeap check what glibc's allocator gives
#   back to the system (through mallinfo2() and the resident size); AddressSanitizer replaces
#   that allocator (mallinfo2() stays 0, and freed blocks wait in its quarantine), so these
#   tests cannot pass under it (they say nothing about this build).
# - tests_platform.ThreadHeapRoom checks that the room glibc's allocator takes for a thread's
#   heap is backed by large pages only when asked: AddressSanitizer's allocator takes no such
#   room.
# - tests_frontend_shell.HostilePeersSyncMemory measures the front end's resident memory while
#   a stream arrives against a bound of a few megabytes: the sanitizer's shadow memory, its
#   quarantine of freed blocks and the redzones around every block inflate it past any such bound.
SKIPPED='^(tests_platform\.(MemoryRelease|OneHeap|ThreadHeapRoom)|tests_frontend_shell\.HostilePeersSyncMemory)$'

if [ "$TESTS" = 1 ]; then
  echo "== Left out: tests_platform.MemoryRelease, tests_platform.OneHeap and tests_platform.ThreadHeapRoom (they measure glibc's allocator, which AddressSanitizer replaces), tests_frontend_shell.HostilePeersSyncMemory (it measures the resident memory, which the sanitizer inflates)"
  (cd "$DIR" && ctest -j"$TEST_JOBS" --timeout 900 --output-on-failure -E "$SKIPPED" "${CTEST_ARGS[@]}") || status=1
fi

if [ "$PROGRAM" = 1 ]; then
  # A program folder as a user has it: the program, its data files, a generated library
  # reached through a drive letter, and a configuration that scans it at start.
  WORK="$(mktemp -d)"
  PROG="$WORK/program"
  RUNTIME="$WORK/runtime"
  mkdir -p "$PROG" "$RUNTIME"
  chmod 700 "$RUNTIME"
  cp "$DIR/programs/TGX" "$DIR"/programs/*.so "$PROG/"
  cp -r "$DIR/programfiles/." "$PROG/"
  rm -f "$PROG/.keep"
  "$DIR/tools/fakelibrary/fakelibrary" --out "$PROG/Media" --titles 24 --no-noise >/dev/null
  printf 'M:\\Movies=%s\n' "$PROG/Media/Movies" >"$PROG/PathMap.ini"
  printf '[Tanager Showcase Configuration Settings]\r\nPrivacyPolNotifyDate=20210101\r\n\r\n[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n\r\n[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n\r\n[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n[Startup & Logging Options]\r\nDebugLogging=True\r\nPerformanceLogging=True\r\n\r\n[Display Settings]\r\nLanguage=English\r\n\r\n' >"$PROG/TGX.cfg"

  echo "== TGX offscreen over a generated library"
  XDG_RUNTIME_DIR="$RUNTIME" TGX_PROGRAM_DIR="$PROG" TGX_REGISTRY_ROOT="$WORK/registry" \
    "$PROG/TGX" >"$WORK/tgx.out" 2>&1 &
  pid=$!
  # The bounds are generous: an instrumented program on a loaded machine takes minutes to
  # start and to end, and they cost nothing when it is quick.
  started=0
  for _ in $(seq 1 6000); do
    # The start-up's last line goes to the sync's debug log when the start-up synced.
    if cat "$PROG"/Logs/DebugLog*.txt 2>/dev/null | grep -q "END OF STARTUP DEBUG LOG"; then started=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  endpoint=""
  for _ in $(seq 1 600); do
    endpoint="$(ls -d "$RUNTIME"/tgx-windows/* 2>/dev/null | head -n1 || true)"
    [ -n "$endpoint" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  closed=0
  if [ "$started" = 1 ] && [ -n "$endpoint" ]; then
    if python3 - "$endpoint" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(60)
s.connect(sys.argv[1])
s.sendall(b"CLOSE\n")
sys.exit(0 if s.recv(16).strip() == b"1" else 1)
EOF
    then closed=1; fi
  fi
  for _ in $(seq 1 3000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rc=0
  if kill -0 "$pid" 2>/dev/null; then
    echo "TGX did not end after the close request"
    kill -TERM "$pid" 2>/dev/null || true
    rc=1
  fi
  wait "$pid" || rc=$?
  titles="$(grep -o 'Titles="[0-9]*"' "$PROG/TGX_MovieDB.xml" 2>/dev/null | head -n1 | tr -dc 0-9)"
  echo "started=$started closed=$closed exit=$rc titles=${titles:-0}"
  if grep -qE "runtime error:|ERROR: (Address|Leak)Sanitizer" "$WORK/tgx.out"; then
    echo "== Sanitizer report of TGX"
    cat "$WORK/tgx.out"
    status=1
  fi
  if [ "$started" != 1 ] || [ "$closed" != 1 ] || [ "$rc" != 0 ]; then
    cat "$WORK/tgx.out"
    echo "The program folder is kept in $PROG"
    status=1
  else
    rm -rf "$WORK"
  fi
fi

reports="$(ls "$LOGS" 2>/dev/null | wc -l)"
if [ "$reports" != 0 ]; then
  echo "== Sanitizer reports ($reports files in $LOGS)"
  for f in "$LOGS"/*; do
    echo "--- $f"
    head -n 40 "$f"
  done
  status=1
fi
if [ "$status" = 0 ]; then
  echo "== Clean: every test passed and no sanitizer reported anything"
else
  echo "== NOT clean: see the failures and reports above"
fi
exit "$status"
