#!/usr/bin/env bash
# The format check over a small tree: formatted files pass; a file that clang-format would
# change fails the check, which names that file and no other.
# Usage: check-format_test.sh [path of check-format.sh]
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK="${1:-$HERE/../../scripts/check-format.sh}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0
cp "$HERE/../../.clang-format" "$WORK/"
mkdir -p "$WORK/shared" "$WORK/frontend/views"
printf '#pragma once\n// A formatted header.\nint Twice(int X);\n' > "$WORK/shared/Good.h"
printf '#include "shared/Good.h"\n\nint Twice(int X)\n{\n    return 2 * X;\n}\n' > "$WORK/shared/Good.cpp"

out="$("$CHECK" "$WORK" 2>&1)"
if [ $? -ne 0 ]; then
    echo "FAIL: the formatted tree is refused:"
    echo "$out"
    fails=$((fails + 1))
fi

printf 'int  Badly( int X ){return X;}\n' > "$WORK/frontend/views/Bad.cpp"
out="$("$CHECK" "$WORK" 2>&1)"
rc=$?
if [ $rc -ne 1 ] || [[ "$out" != *"frontend/views/Bad.cpp: not formatted"* ]] || [[ "$out" == *Good* ]]; then
    echo "FAIL: a badly formatted file: exit $rc, output:"
    echo "$out"
    fails=$((fails + 1))
fi

echo "2 cases, $fails failed"
[ $fails -eq 0 ]
