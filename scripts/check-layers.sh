#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer.
#
# Layers, lowest first:
#   platform < platform/ui < shared < ipc < library
#     < frontend/*, controller/*, exporter, traysvc (side by side) < programs
# The folders of one rank do not include each other, except: the front-end folders
# include each other (but frontend/data never includes frontend/shell or frontend/views);
# the controller's folders rank controller/engine < controller/core < controller/server
# < controller/ui among themselves; and the exporter includes the controller's export
# engine (controller/engine) alone.
# The controller, the exporter and the tray service never include platform/ui (they use
# Qt Widgets directly where they have a window). platform (outside platform/ui) and the
# controller's engine, core and server include no Qt Widgets header: QHB runs without a
# display.
#
# Includes that name their folder ("platform/AtomicFile.h") are resolved from the
# including file's folder, then from the root; bare ones ("AtomicFile.h") by searching
# the layer folders for the file name. Headers not found in the tree (Qt, system,
# generated) are ignored.
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the repository)
set -uo pipefail

ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
if [ ! -d "$ROOT" ]; then
    echo "check-layers: no folder $ROOT" >&2
    exit 2
fi
ROOT="$(cd "$ROOT" && pwd)"

LAYER_DIRS=(platform shared ipc library frontend controller exporter traysvc programs)

# LAYER = the layer of a path relative to ROOT (empty when outside the layers).
layer_of() {
    local p="$1"
    case "$p" in
        platform/ui/*) LAYER="platform/ui" ;;
        platform/*) LAYER="platform" ;;
        frontend/*/*) p="${p#frontend/}"; LAYER="frontend/${p%%/*}" ;;
        frontend/*) LAYER="frontend" ;;
        controller/*/*) p="${p#controller/}"; LAYER="controller/${p%%/*}" ;;
        shared/* | ipc/* | library/* | controller/* | exporter/* | traysvc/* | programs/*) LAYER="${p%%/*}" ;;
        *) LAYER="" ;;
    esac
}

# RANK = the rank of layer $1.
rank_of() {
    case "$1" in
        platform) RANK=0 ;;
        platform/ui) RANK=1 ;;
        shared) RANK=2 ;;
        ipc) RANK=3 ;;
        library) RANK=4 ;;
        frontend | frontend/* | controller | controller/* | exporter | traysvc) RANK=5 ;;
        programs) RANK=6 ;;
    esac
}

# SUBRANK = the order of the controller's folders among themselves.
subrank_of() {
    case "$1" in
        controller/engine) SUBRANK=0 ;;
        controller/core) SUBRANK=1 ;;
        controller/server) SUBRANK=2 ;;
        controller/ui) SUBRANK=3 ;;
        *) SUBRANK=4 ;;
    esac
}

# Whether layer $1 may include a header of layer $2.
allowed() {
    local from="$1" to="$2"
    [ "$from" = "$to" ] && return 0
    if [ "$to" = "platform/ui" ]; then
        case "$from" in controller | controller/* | exporter | traysvc) return 1 ;; esac
    fi
    local rf rt
    rank_of "$from"; rf=$RANK
    rank_of "$to"; rt=$RANK
    [ "$rt" -lt "$rf" ] && return 0
    [ "$rt" -gt "$rf" ] && return 1
    case "$from" in
        frontend | frontend/*)
            case "$to" in
                frontend | frontend/*)
                    if [ "$from" = "frontend/data" ] && { [ "$to" = "frontend/shell" ] || [ "$to" = "frontend/views" ]; }; then
                        return 1
                    fi
                    return 0 ;;
            esac ;;
        controller | controller/*)
            case "$to" in
                controller | controller/*)
                    local sf st
                    subrank_of "$from"; sf=$SUBRANK
                    subrank_of "$to"; st=$SUBRANK
                    [ "$st" -lt "$sf" ] && return 0 ;;
            esac ;;
        exporter) [ "$to" = "controller/engine" ] && return 0 ;;
    esac
    return 1
}

# Whether layer $1 may include Qt Widgets headers.
no_widgets() {
    case "$1" in platform | controller/engine | controller/core | controller/server) return 0 ;; esac
    return 1
}

# Qt Widgets headers: the installed QtWidgets folder, plus the usual names when Qt's
# headers are not found.
declare -A WIDGETS=()
for n in QtWidgets QWidget QMessageBox QApplication QDialog QMainWindow QLabel QPushButton QLineEdit \
    QComboBox QCheckBox QRadioButton QListWidget QTreeWidget QTableWidget QTableView QTreeView QListView \
    QFileDialog QInputDialog QProgressDialog QDialogButtonBox QSystemTrayIcon QMenu QMenuBar QAction \
    QToolBar QStatusBar QSpinBox QSlider QTextEdit QPlainTextEdit QGraphicsView QGraphicsScene \
    QGraphicsItem QGraphicsEffect QLayout QBoxLayout QVBoxLayout QHBoxLayout QGridLayout QFormLayout \
    QFrame QScrollArea QSplitter QStackedWidget QTabWidget QGroupBox QStyle QDesktopWidget QSizePolicy; do
    WIDGETS[$n]=1
done
QT_HEADERS=""
for d in /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6 query; do
    if [ "$d" = query ] && command -v qtpaths6 >/dev/null 2>&1; then
        d="$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null)"
    fi
    if [ -d "$d/QtWidgets" ]; then
        QT_HEADERS="$d"
        for f in "$d"/QtWidgets/Q*; do
            n="${f##*/}"
            case "$n" in *.h) continue ;; esac
            [ -e "$d/QtCore/$n" ] || [ -e "$d/QtGui/$n" ] || WIDGETS[$n]=1
        done
        break
    fi
done
# QAction lives in QtGui in Qt 6.
[ -n "$QT_HEADERS" ] && [ -e "$QT_HEADERS/QtGui/QAction" ] && unset 'WIDGETS[QAction]'

# Every source and header of the layers, and an index by file name.
FILES=()
declare -A BYNAME=()
declare -A EXISTS=()
dirs=()
for d in "${LAYER_DIRS[@]}"; do
    [ -d "$ROOT/$d" ] && dirs+=("$d")
done
if [ ${#dirs[@]} -gt 0 ]; then
    while IFS= read -r -d '' rel; do
        rel="${rel#./}"
        FILES+=("$rel")
        EXISTS[$rel]=1
        BYNAME[${rel##*/}]+="$rel"$'\n'
    done < <(cd "$ROOT" && find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
        -o -name '*.cxx' -o -name '*.inl' -o -name '*.inc' \) -print0 | sort -z)
fi

# NORM = "a/./b/../c" collapsed to "a/c" (empty when it climbs above ROOT).
normalize() {
    local IFS=/ part
    local -a out=()
    NORM=""
    for part in $1; do
        case "$part" in
            "" | .) ;;
            ..) [ ${#out[@]} -eq 0 ] && return; unset 'out[${#out[@]}-1]' ;;
            *) out+=("$part") ;;
        esac
    done
    NORM="${out[*]}"
}

failures=0
report() {
    echo "$1"
    failures=$((failures + 1))
}

inc_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
set -f
cur=""
while IFS= read -r hit; do
    rel="${hit%%:*}"
    hit="${hit#*:}"
    line="${hit%%:*}"
    text="${hit#*:}"
    if [ "$rel" != "$cur" ]; then
        cur="$rel"
        layer_of "$rel"
        from=$LAYER
        dir="${rel%/*}"
    fi
    [ -n "$from" ] || continue
    [[ "$text" =~ $inc_re ]] || continue
    kind="${BASH_REMATCH[1]}"
    name="${BASH_REMATCH[2]}"

    if [ "$kind" = "<" ] && no_widgets "$from"; then
        if [ "${name%%/*}" = "QtWidgets" ] || { [ "$name" = "${name##*/}" ] && [ -n "${WIDGETS[$name]:-}" ]; }; then
            if [ "$from" = "platform" ]; then
                report "$rel:$line: platform includes the Qt Widgets header <$name> (belongs in platform/ui)"
            else
                report "$rel:$line: $from includes the Qt Widgets header <$name> (runs without a display)"
            fi
            continue
        fi
    fi

    # Resolve to files of the tree.
    targets=()
    if [ "$kind" = '"' ]; then
        normalize "$dir/$name"
        [ -n "$NORM" ] && [ -n "${EXISTS[$NORM]:-}" ] && targets=("$NORM")
    fi
    if [ ${#targets[@]} -eq 0 ]; then
        normalize "$name"
        [ -n "$NORM" ] && [ -n "${EXISTS[$NORM]:-}" ] && targets=("$NORM")
    fi
    if [ ${#targets[@]} -eq 0 ] && [ "$kind" = '"' ]; then
        IFS=$'\n'
        for cand in ${BYNAME[${name##*/}]:-}; do
            case "$cand" in */"$name" | "$name") targets+=("$cand") ;; esac
        done
        unset IFS
    fi
    [ ${#targets[@]} -gt 0 ] || continue
    if [ ${#targets[@]} -gt 1 ]; then
        report "$rel:$line: \"$name\" is ambiguous (${targets[*]}); name its folder"
        continue
    fi
    layer_of "${targets[0]}"
    if ! allowed "$from" "$LAYER"; then
        report "$rel:$line: $from includes ${targets[0]} ($LAYER)"
    fi
done < <(cd "$ROOT" && [ ${#FILES[@]} -gt 0 ] && grep -nHE '^[[:space:]]*#[[:space:]]*include' -- "${FILES[@]}")
set +f

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) break the layering" >&2
    exit 1
fi
echo "check-layers: ${#FILES[@]} files, layering holds"
exit 0
