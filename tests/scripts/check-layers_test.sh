#!/usr/bin/env bash
# The layer check over small trees: the clean fixture (with its link graph) passes; each case
# makes one copy of it wrong, and the check must fail with the expected report.
#   include cases add one line to a file (and may add a second line to another file first);
#     the report names the file and the added line.
#   link cases put one line into the link graph (replacing the target's line, or added).
#   file cases add a screen file where it does not belong; the report names the file.
# Usage: check-layers_test.sh [path of check-layers.sh]
set -uo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
CHECK="${1:-$HERE/../../scripts/check-layers.sh}"
CLEAN="$HERE/layers/clean"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0

out="$("$CHECK" "$CLEAN" --links "$CLEAN/link-graph.txt" 2>&1)"
if [ $? -ne 0 ]; then
    echo "FAIL: the clean tree is refused:"
    echo "$out"
    fails=$((fails + 1))
fi

# include|file|line to add|expected words of the report[|file first changed|line added there]
# link|line of the link graph|expected report line
# file|new file|expected words of the report
CASES=(
    'file|frontend/views/MovieWall.cpp|files of frontend/views belong in one of its sub-folders'
    'file|frontend/views/games/Board.h|frontend/views/games is not a screens'"'"' folder'
    'file|frontend/views/movies/MusicQueue.cpp|MusicQueue shows music and belongs in frontend/views/music/'
    'file|frontend/views/music/RemoteMapperKeys.cpp|RemoteMapperKeys shows mapper and belongs in frontend/views/mapper/'
    'include|platform/AtomicFile.cpp|#include "shared/Logging.h"|platform includes shared/Logging.h (shared)'
    'include|platform/AtomicFile.cpp|#include "Logging.h"|platform includes shared/Logging.h (shared)'
    'include|platform/AtomicFile.cpp|#include "ui/Prompt.h"|platform includes platform/ui/Prompt.h (platform/ui)'
    'include|platform/AtomicFile.cpp|#include <QMessageBox>|platform includes the Qt Widgets header <QMessageBox>'
    'include|platform/AtomicFile.h|#include <QApplication>|platform includes the Qt Widgets header <QApplication>'
    'include|platform/Exceptions.h|  #  include <QtWidgets/QDialog>|platform includes the Qt Widgets header <QtWidgets/QDialog>'
    'include|platform/Exceptions.h|#include <QtWidgets>|platform includes the Qt Widgets header <QtWidgets>'
    'include|controller/core/Databases.h|#include <QWidget>|controller/core includes the Qt Widgets header <QWidget>'
    'include|controller/engine/ExportEngine.h|#include <QtWidgets/QLabel>|controller/engine includes the Qt Widgets header <QtWidgets/QLabel>'
    'include|shared/Logging.h|#include "Vars.h"|shared includes frontend/data/Vars.h (frontend/data)'
    'include|shared/Logging.cpp|#include "../frontend/data/Vars.h"|shared includes frontend/data/Vars.h (frontend/data)'
    'include|shared/Logging.cpp|#include "ipc/Mailslot.h"|shared includes ipc/Mailslot.h (ipc)'
    'include|ipc/Mailslot.h|#include "MovieDB.h"|ipc includes library/MovieDB.h (library)'
    'include|library/MovieDB.h|#include "frontend/sync/Scan.h"|library includes frontend/sync/Scan.h (frontend/sync)'
    'include|library/MovieDB.h|#include <controller/engine/ExportEngine.h>|library includes controller/engine/ExportEngine.h (controller/engine)'
    'include|frontend/data/Vars.h|#include "frontend/shell/Main.h"|frontend/data includes frontend/shell/Main.h (frontend/shell)'
    'include|frontend/data/Vars.h|#include "SyncChooser.h"|frontend/data includes frontend/views/prompts/SyncChooser.h (frontend/views)'
    'include|frontend/data/Vars.h|#include "frontend/sync/Scan.h"|frontend/data includes frontend/sync/Scan.h (frontend/sync)'
    'include|frontend/sync/Scan.h|#include "frontend/media/Player.h"|frontend/sync includes frontend/media/Player.h (frontend/media)'
    'include|frontend/media/Player.h|#include "frontend/views/prompts/SyncChooser.h"|frontend/media includes frontend/views/prompts/SyncChooser.h (frontend/views)'
    'include|frontend/views/prompts/SyncChooser.h|#include "frontend/settings/Page.h"|frontend/views includes frontend/settings/Page.h (frontend/settings)'
    'include|frontend/settings/Page.h|#include "frontend/shell/Main.h"|frontend/settings includes frontend/shell/Main.h (frontend/shell)'
    # A data header that includes a media header that includes the shell: the shell is reached.
    'include|frontend/data/Vars.h|#include "frontend/media/Player.h"|frontend/data reaches frontend/shell/Main.h (frontend/shell) through frontend/media/Player.h|frontend/media/Player.h|#include "frontend/shell/Main.h"'
    'include|controller/engine/ExportEngine.h|#include "frontend/sync/Scan.h"|controller/engine includes frontend/sync/Scan.h (frontend/sync)'
    'include|controller/engine/ExportEngine.h|#include "Exporter.h"|controller/engine includes exporter/Exporter.h (exporter)'
    'include|controller/engine/ExportEngine.h|#include "controller/core/Databases.h"|controller/engine includes controller/core/Databases.h (controller/core)'
    'include|controller/core/Databases.h|#include "controller/ui/Window.h"|controller/core includes controller/ui/Window.h (controller/ui)'
    'include|exporter/Exporter.h|#include "controller/core/Databases.h"|exporter includes controller/core/Databases.h (controller/core)'
    'include|controller/core/Databases.h|#include "SyncServer.h"|controller/core includes controller/server/SyncServer.h (controller/server)'
    'include|controller/server/SyncServer.h|#include <QtWidgets/QApplication>|controller/server includes the Qt Widgets header <QtWidgets/QApplication>'
    'include|controller/server/SyncServer.h|#include "platform/ui/Prompt.h"|controller/server includes platform/ui/Prompt.h (platform/ui)'
    'include|tray/Tray.h|#include "platform/ui/Prompt.h"|tray includes platform/ui/Prompt.h (platform/ui)'
    'include|widgets/SettingsFrame.h|#include "platform/ui/Prompt.h"|widgets includes platform/ui/Prompt.h (platform/ui)'
    'include|widgets/SettingsFrame.h|#include "exporter/Exporter.h"|widgets includes exporter/Exporter.h (exporter)'
    'include|frontend/views/prompts/SyncChooser.h|#include "widgets/SettingsFrame.h"|frontend/views includes widgets/SettingsFrame.h (widgets)'
    'include|controller/core/Databases.h|#include "widgets/SettingsFrame.h"|controller/core includes widgets/SettingsFrame.h (widgets)'
    'include|tray/Tray.h|#include "widgets/SettingsFrame.h"|tray includes widgets/SettingsFrame.h (widgets)'
    'link|tgx_widgets|STATIC_LIBRARY|widgets|tgx_platform tgx_platform_ui|link: tgx_widgets (widgets) links tgx_platform_ui (platform/ui)'
    'include|frontend/data/Vars.h|#include "controller/core/Databases.h"|frontend/data includes controller/core/Databases.h (controller/core)'
    'link|tgx_tray|INTERFACE_LIBRARY|tray|tgx_shared tgx_platform_ui|link: tgx_tray (tray) links tgx_platform_ui (platform/ui)'
    'include|tray/Tray.h|#include "frontend/data/Vars.h"|tray includes frontend/data/Vars.h (frontend/data)'
    'include|tray/Tray.h|#include "controller/engine/ExportEngine.h"|tray includes controller/engine/ExportEngine.h (controller/engine)'
    'include|frontend/shell/Main.h|#include "tray/Tray.h"|frontend/shell includes tray/Tray.h (tray)'
    'include|frontend/views/prompts/SyncChooser.h|#include "programs/TGX/main.cpp"|frontend/views includes programs/TGX/main.cpp (programs)'
    'include|shared/Logging.cpp|#include "main.cpp"|"main.cpp" is ambiguous'
    'link|tgx_frontend_data|STATIC_LIBRARY|frontend/data|tgx_library tgx_frontend_media|link: tgx_frontend_data (frontend/data) links tgx_frontend_media (frontend/media)'
    'link|tgx_shared|STATIC_LIBRARY|shared|tgx_platform tgx_library|link: tgx_shared (shared) links tgx_library (library)'
    'link|tgx_exporter|STATIC_LIBRARY|exporter|tgx_controller_core|link: tgx_exporter (exporter) links tgx_controller_core (controller/core)'
    'link|tgx_tray|INTERFACE_LIBRARY|tray|tgx_frontend_data|link: tgx_tray (tray) links tgx_frontend_data (frontend/data)'
    'link|tgx_frontend_views_more|STATIC_LIBRARY|frontend/views|tgx_frontend_views|link cycle: tgx_frontend_views -> tgx_frontend_views_more -> tgx_frontend_views'
    'link|QHB|EXECUTABLE|programs/QHB|tgx_controller_ui tgx_frontend_data|link: QHB reaches tgx_frontend_data (frontend/data), which only the front end may link'
    'link|tgx_controller_server|STATIC_LIBRARY|controller/server|tgx_controller_core tgx_platform_ui|link: QHB reaches tgx_platform_ui (platform/ui), which only the front end may link'
    'link|tgx_exporter|STATIC_LIBRARY|exporter|tgx_controller_engine tgx_frontend_sync|link: TGX_Metadata_Exporter reaches tgx_frontend_data (frontend/data), which only the front end may link'
)

# Each case in its own copy of the tree, all at once.
run_case() {
    local tree="$WORK/tree$1" kind="$2" n out rc want where
    cp -r "$CLEAN" "$tree"
    if [ "$kind" = file ]; then
        mkdir -p "$(dirname "$tree/$3")"
        echo "int Placed();" > "$tree/$3"
        want="$4"
        where="$3: $want"
    elif [ "$kind" = include ]; then
        local file="$3" line="$4"
        want="$5"
        [ -n "${6:-}" ] && echo "$7" >> "$tree/$6"
        # The ambiguous case needs a second file of the same name.
        [[ "$want" == *ambiguous* ]] && echo "int helper();" > "$tree/tray/main.cpp"
        echo "$line" >> "$tree/$file"
        n=$(wc -l < "$tree/$file")
        where="$file:$n: $want"
    else
        local target="$3" entry="$3|$4|$5|$6"
        want="$7"
        grep -v "^$target|" "$CLEAN/link-graph.txt" > "$tree/link-graph.txt"
        echo "$entry" >> "$tree/link-graph.txt"
        # The cycle case: the views library links the new one back.
        [[ "$want" == *cycle* ]] && sed -i 's/^\(tgx_frontend_views|.*\)$/\1 tgx_frontend_views_more/' "$tree/link-graph.txt"
        where="$want"
    fi
    out="$("$CHECK" "$tree" --links "$tree/link-graph.txt" 2>&1)"
    rc=$?
    if [ $rc -ne 1 ] || [[ "$out" != *"$where"* ]]; then
        echo "FAIL: case $1 ($kind $3): exit $rc, expected '$where' in:"
        echo "$out"
        return 1
    fi
}

pids=()
for i in "${!CASES[@]}"; do
    IFS='|' read -r -a f <<< "${CASES[$i]}"
    run_case "$i" "${f[@]}" > "$WORK/out$i" 2>&1 &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || fails=$((fails + 1))
    cat "$WORK/out$i"
done

# A missing link graph is an error of its own, not a pass.
"$CHECK" "$CLEAN" --links "$WORK/none.txt" > /dev/null 2>&1
if [ $? -ne 2 ]; then
    echo "FAIL: a missing link graph does not stop the check"
    fails=$((fails + 1))
fi

echo "$((${#CASES[@]} + 2)) cases, $fails failed"
[ $fails -eq 0 ]
