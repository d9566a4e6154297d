#!/usr/bin/env bash
# The layer check over small trees: the clean fixture passes; each case adds one wrong
# include to a copy of it, and the check must fail naming that file and line.
# Usage: check-layers_test.sh [path of check-layers.sh]
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK="${1:-$HERE/../../scripts/check-layers.sh}"
CLEAN="$HERE/layers/clean"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0

out="$("$CHECK" "$CLEAN" 2>&1)"
if [ $? -ne 0 ]; then
    echo "FAIL: the clean tree is refused:"
    echo "$out"
    fails=$((fails + 1))
fi

# file | line to add | expected words of the report
CASES=(
    'platform/AtomicFile.cpp|#include "shared/Logging.h"|platform includes shared/Logging.h (shared)'
    'platform/AtomicFile.cpp|#include "Logging.h"|platform includes shared/Logging.h (shared)'
    'platform/AtomicFile.cpp|#include "ui/Prompt.h"|platform includes platform/ui/Prompt.h (platform/ui)'
    'platform/AtomicFile.cpp|#include <QMessageBox>|platform includes the Qt Widgets header <QMessageBox>'
    'platform/AtomicFile.h|#include <QApplication>|platform includes the Qt Widgets header <QApplication>'
    'platform/Exceptions.h|  #  include <QtWidgets/QDialog>|platform includes the Qt Widgets header <QtWidgets/QDialog>'
    'platform/Exceptions.h|#include <QtWidgets>|platform includes the Qt Widgets header <QtWidgets>'
    'shared/Logging.h|#include "Vars.h"|shared includes frontend/data/Vars.h (frontend/data)'
    'shared/Logging.cpp|#include "../frontend/data/Vars.h"|shared includes frontend/data/Vars.h (frontend/data)'
    'shared/Logging.cpp|#include "ipc/Mailslot.h"|shared includes ipc/Mailslot.h (ipc)'
    'ipc/Mailslot.h|#include "MovieDB.h"|ipc includes library/MovieDB.h (library)'
    'library/MovieDB.h|#include "frontend/sync/Scan.h"|library includes frontend/sync/Scan.h (frontend/sync)'
    'library/MovieDB.h|#include <controller/engine/ExportEngine.h>|library includes controller/engine/ExportEngine.h (controller/engine)'
    'frontend/data/Vars.h|#include "frontend/shell/Main.h"|frontend/data includes frontend/shell/Main.h (frontend/shell)'
    'frontend/data/Vars.h|#include "SyncChooser.h"|frontend/data includes frontend/views/SyncChooser.h (frontend/views)'
    'controller/engine/ExportEngine.h|#include "frontend/sync/Scan.h"|controller/engine includes frontend/sync/Scan.h (frontend/sync)'
    'controller/engine/ExportEngine.h|#include "Exporter.h"|controller/engine includes exporter/Exporter.h (exporter)'
    'controller/engine/ExportEngine.h|#include "controller/core/Databases.h"|controller/engine includes controller/core/Databases.h (controller/core)'
    'controller/core/Databases.h|#include "SyncServer.h"|controller/core includes controller/server/SyncServer.h (controller/server)'
    'controller/core/Databases.h|#include <QWidget>|controller/core includes the Qt Widgets header <QWidget>'
    'controller/server/SyncServer.h|#include <QtWidgets/QApplication>|controller/server includes the Qt Widgets header <QtWidgets/QApplication>'
    'controller/server/SyncServer.h|#include "platform/ui/Prompt.h"|controller/server includes platform/ui/Prompt.h (platform/ui)'
    'exporter/Exporter.h|#include "controller/core/Databases.h"|exporter includes controller/core/Databases.h (controller/core)'
    'traysvc/Tray.h|#include "platform/ui/Prompt.h"|traysvc includes platform/ui/Prompt.h (platform/ui)'
    'frontend/data/Vars.h|#include "controller/core/Databases.h"|frontend/data includes controller/core/Databases.h (controller/core)'
    'traysvc/Tray.h|#include "frontend/data/Vars.h"|traysvc includes frontend/data/Vars.h (frontend/data)'
    'frontend/shell/Main.h|#include "traysvc/Tray.h"|frontend/shell includes traysvc/Tray.h (traysvc)'
    'frontend/views/SyncChooser.h|#include "programs/TGX/main.cpp"|frontend/views includes programs/TGX/main.cpp (programs)'
    'shared/Logging.cpp|#include "main.cpp"|"main.cpp" is ambiguous'
)

# Each case in its own copy of the tree, all at once.
run_case() {
    local i="$1" file="$2" line="$3" want="$4" tree="$WORK/tree$1" n out rc
    cp -r "$CLEAN" "$tree"
    # The ambiguous case needs a second file of the same name.
    [[ "$want" == *ambiguous* ]] && echo "int helper();" > "$tree/traysvc/main.cpp"
    echo "$line" >> "$tree/$file"
    n=$(wc -l < "$tree/$file")
    out="$("$CHECK" "$tree" 2>&1)"
    rc=$?
    if [ $rc -ne 1 ] || [[ "$out" != *"$file:$n: $want"* ]]; then
        echo "FAIL: $file + '$line': exit $rc, expected '$file:$n: $want' in:"
        echo "$out"
        return 1
    fi
}

pids=()
for i in "${!CASES[@]}"; do
    IFS='|' read -r file line want <<< "${CASES[$i]}"
    run_case "$i" "$file" "$line" "$want" > "$WORK/out$i" 2>&1 &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || fails=$((fails + 1))
    cat "$WORK/out$i"
done

echo "$((${#CASES[@]} + 1)) cases, $fails failed"
[ $fails -eq 0 ]
