#!/usr/bin/env bash
# The format check over a small tree: formatted files pass; a file that clang-format would
# change fails the check, which names that file and no other; a comment, script or test name
# that cites a design document fails it too, naming the line.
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

rm "$WORK/frontend/views/Bad.cpp"
# The words are put together here so that this script does not cite them itself.
part="Pa""rt"
doc="spe""cification"
cases=(
    "shared/Cited.h|// See $part 4.121 for the rules."
    "shared/Cited2.h|// The lines of the ${part}'s cases."
    "shared/Cited3.h|// As the $doc says."
    "tests/Cited_test.cpp|TEST(Cited, FollowsThe${doc^}) {}"
    "scripts/cited.sh|# per ${doc:0:4}"
)
for c in "${cases[@]}"; do
    file="${c%%|*}"
    mkdir -p "$(dirname "$WORK/$file")"
    printf '%s\n' "${c#*|}" > "$WORK/$file"
    out="$("$CHECK" "$WORK" 2>&1)"
    rc=$?
    if [ $rc -ne 1 ] || [[ "$out" != *"$file:1:"* ]]; then
        echo "FAIL: a cited design document in $file: exit $rc, output:"
        echo "$out"
        fails=$((fails + 1))
    fi
    rm "$WORK/$file"
done
# A title in a fixture is not a citation.
printf '#pragma once\n// "Midnight Cartographer %s 2" is a title.\n' "$part" > "$WORK/shared/Title.h"
out="$("$CHECK" "$WORK" 2>&1)"
if [ $? -ne 0 ]; then
    echo "FAIL: a title with a part number is refused:"
    echo "$out"
    fails=$((fails + 1))
fi

echo "$((3 + ${#cases[@]})) cases, $fails failed"
[ $fails -eq 0 ]
