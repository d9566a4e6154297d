#!/usr/bin/env bash
# The build-warning check over small build logs: a clean log and one whose only warning is
# on a system header pass; a compiler warning on our code (plain or from a unity source), a
# linker warning and a CMake warning fail, and the report names the warning.
# Usage: check-warnings_test.sh [path of check-warnings.sh]
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK="${1:-$HERE/../../scripts/check-warnings.sh}"
fails=0

# log | expected exit code | words the report must hold
CASES=(
  'clean.log|0|'
  'system.log|0|'
  'compiler.log|1|MusicListsScreen.cpp:38:6: warning:'
  'test-fixture.log|1|UserDB_test.cpp:67:8: warning:'
  'linker.log|1|ld.lld: warning: found local symbol'
  'cmake.log|1|CMake Warning (dev) at CMakeLists.txt:12'
)
for c in "${CASES[@]}"; do
  IFS='|' read -r log code words <<<"$c"
  out="$("$CHECK" "$HERE/warnings/$log" 2>&1)"
  rc=$?
  if [ "$rc" != "$code" ]; then
    echo "FAIL: $log gives exit code $rc, expected $code:"
    echo "$out"
    fails=$((fails + 1))
  elif [ -n "$words" ] && ! grep -qF -- "$words" <<<"$out"; then
    echo "FAIL: the report on $log does not name \"$words\":"
    echo "$out"
    fails=$((fails + 1))
  fi
done
"$CHECK" "$HERE/warnings/none.log" >/dev/null 2>&1
if [ $? != 2 ]; then
  echo "FAIL: a missing log is not refused"
  fails=$((fails + 1))
fi
[ "$fails" = 0 ] && echo "check-warnings: all cases pass"
exit $((fails > 0))
