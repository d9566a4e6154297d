#!/usr/bin/env bash
# Fails when a build log holds a warning about our code: a compiler warning on one of our
# files ("frontend/views/X.cpp:38:6: warning: ..."), or a warning of the linker, ninja or
# CMake. Warnings on system headers (/usr/...) are not ours. Prints the warnings found.
# Usage: scripts/check-warnings.sh BUILD_LOG
set -uo pipefail
LOG="${1:?usage: check-warnings.sh BUILD_LOG}"
if [ ! -r "$LOG" ]; then
  echo "check-warnings: no build log $LOG" >&2
  exit 2
fi
found="$(grep -aE '(^|[^[:alnum:]_])[Ww]arning:|^CMake Warning' "$LOG" | grep -avE '^/usr/' | sort -u)"
if [ -n "$found" ]; then
  echo "check-warnings: the build printed $(printf '%s\n' "$found" | wc -l) warning(s) about our code:"
  printf '%s\n' "$found"
  exit 1
fi
exit 0
