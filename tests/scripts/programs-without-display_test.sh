#!/usr/bin/env bash
# The programs started on a machine without a display (no DISPLAY, WAYLAND_DISPLAY or
# QT_QPA_PLATFORM): none aborts. A program that ends by itself ends normally and says its
# name and version; one that is still running after a few seconds has started and is ended.
# The programs run side by side, each in a folder of its own that is its program folder too
# (logs, shares and settings stay there, never beside the built program).
# Usage: programs-without-display_test.sh PROGRAM...
set -uo pipefail
fails=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
touch "$work/start"
i=0
for program in "$@"; do
  i=$((i + 1))
  mkdir -p "$work/$i"
  chmod 700 "$work/$i"
  (
    cd "$work/$i" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/$i" \
      TGX_PROGRAM_DIR="$work/$i/" TGX_REGISTRY_ROOT="$work/$i/registry" XDG_CONFIG_HOME="$work/$i/config" \
      timeout -s TERM 10 "$program" >"$work/$i.out" 2>&1 </dev/null
    echo $? >"$work/$i.rc"
  ) &
done
wait
i=0
for program in "$@"; do
  i=$((i + 1))
  name="$(basename "$program")"
  rc="$(cat "$work/$i.rc")"
  out="$(cat "$work/$i.out")"
  if [ "$rc" = 124 ]; then
    continue # started and still running
  elif [ "$rc" != 0 ]; then
    echo "FAIL: $name without a display ends with status $rc:"
    echo "$out"
    fails=$((fails + 1))
  elif ! grep -qE "^$name [0-9]+\.[0-9]+\.[0-9]+\.[0-9]{4}$" <<<"$out"; then
    echo "FAIL: $name without a display printed no version line:"
    echo "$out"
    fails=$((fails + 1))
  fi
done
for program in "$@"; do
  for left in Logs NetShare Data; do
    if [ -n "$(find "$(dirname "$program")" -maxdepth 1 -name "$left" -newer "$work/start")" ]; then
      echo "FAIL: $(dirname "$program")/$left was written beside the built program"
      fails=$((fails + 1))
    fi
  done
done
[ "$fails" = 0 ] && echo "programs without a display: all $# start"
exit $((fails > 0))
