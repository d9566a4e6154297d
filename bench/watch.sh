# shellcheck shell=bash disable=SC2034  # the helpers hand their results back in globals
# Sourced by the benches that watch a running program. Everything here is a shell builtin:
# the watching loop starts no process of its own while the program runs. (A poll that runs
# `stat`, `grep` or `sleep` every few milliseconds starts hundreds of processes a second,
# and on a virtual machine that costs more CPU than the program it times.)

# A descriptor that never has data: `read -t` on it sleeps without starting `sleep`.
exec {WATCH_NAP_FD}<> <(:)

# nap SECONDS
nap() { read -r -t "$1" -u "$WATCH_NAP_FD" _ || true; }

# now_us: NOW_US is set to the wall clock in microseconds.
now_us() { NOW_US=${EPOCHREALTIME/[.,]/}; }

# proc_ticks FILE: TICKS is set to utime + stime, in clock ticks, of a /proc stat file (0 once
# it is gone). The name field may hold spaces: the fields are counted after its ")".
proc_ticks() {
  local line
  local -a f
  TICKS=0
  read -r line 2>/dev/null <"$1" || return 0
  read -r -a f <<<"${line##*) }"
  TICKS=$((f[11] + f[12]))
}

# thread_run_ns PID TID: RUN_NS is set to the nanoseconds the thread has run (0 once gone).
thread_run_ns() {
  RUN_NS=0
  read -r RUN_NS _ 2>/dev/null <"/proc/$1/task/$2/schedstat" || RUN_NS=0
}

# thread_sleeping PID TID: true while the thread sleeps in nanosleep or clock_nanosleep
# (x86-64 system call numbers).
thread_sleeping() {
  local nr=""
  read -r nr _ 2>/dev/null <"/proc/$1/task/$2/syscall" || return 1
  case "$nr" in 35 | 230) return 0 ;; *) return 1 ;; esac
}

# thread_named PID NAME: THREAD is set to the id of the process's first thread of that name
# (empty when it has none).
thread_named() {
  local f c
  THREAD=""
  for f in /proc/"$1"/task/*/comm; do
    read -r c 2>/dev/null <"$f" || continue
    if [ "$c" = "$2" ]; then
      THREAD=${f%/comm}
      THREAD=${THREAD##*/}
      return 0
    fi
  done
  return 0
}

# file_mentions FILE TEXT: true when a line of the file holds the text.
file_mentions() {
  local line
  [ -r "$1" ] || return 1
  while IFS= read -r line || [ -n "$line" ]; do
    [[ $line == *"$2"* ]] && return 0
  done <"$1"
  return 1
}
