#!/usr/bin/env bash
# Fails when a C++ source or header of the repository differs from what clang-format makes of
# it with the repository's .clang-format; names each such file. Fix with
#   clang-format -i FILE...
# Usage: scripts/check-format.sh [ROOT]   (ROOT defaults to the repository)
set -uo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT" || exit 2
FORMAT="${CLANG_FORMAT:-clang-format}"
if ! command -v "$FORMAT" >/dev/null 2>&1; then
    echo "check-format: $FORMAT is not installed (scripts/deps.sh installs it)" >&2
    exit 2
fi
dirs=()
for d in platform shared ipc library frontend controller exporter tray programs tools tests bench fuzz; do
    [ -d "$d" ] && dirs+=("$d")
done
mapfile -d '' files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/scripts/layers/*' -print0 | sort -z)
# clang-format names each differing file in its warnings ("FILE:LINE:COL: error: ...").
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 100 -P 2 "$FORMAT" --style=file --dry-run --Werror 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
rc=0
if [ ${#bad[@]} -gt 0 ]; then
    printf '%s: not formatted with .clang-format\n' "${bad[@]}"
    echo "check-format: ${#bad[@]} of ${#files[@]} files differ (clang-format -i FILE...)" >&2
    rc=1
fi
# Code, comments, scripts and test names speak of this system in its own words: they name no
# design document and cite no numbered section or part of one.
mapfile -d '' texts < <(find "${dirs[@]}" scripts cmake -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.cmake' \
        -o -name 'CMakeLists.txt' -o -name '*.py' -o -name '*.in' \) -not -path 'tests/scripts/layers/*' -print0 2>/dev/null |
    sort -z)
words='\b[P]arts? [0-9]+\.[0-9]+|\bthe [P]arts?\b|\bthe [P]art'"'"'s\b|[Ss]pecification|\b[Ss]pecs?\b|\bper [s]pec\b|piece-0[0-9]'
mapfile -t worded < <(printf '%s\0' "${texts[@]}" | xargs -0 -r grep -n -H -E "$words" 2>/dev/null)
if [ ${#worded[@]} -gt 0 ]; then
    printf '%s\n' "${worded[@]}"
    echo "check-format: ${#worded[@]} lines cite a design document; say it in this system's own words" >&2
    rc=1
fi
[ $rc -eq 0 ] && echo "check-format: ${#files[@]} files formatted"
exit $rc
