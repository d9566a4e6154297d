#!/usr/bin/env bash
# Fails when a source file reaches a header of a higher layer, or when the configured build
# links a library against the layers.
#
# Layers, lowest first:
#   platform < platform/ui < shared < ipc < library
#     < frontend/data < frontend/sync < frontend/media < frontend/views < frontend/settings
#       < frontend/shell
#     < controller/engine < controller/core < controller/server < controller/ui
#     < exporter (which also reaches controller/engine)
#     < tray
#   widgets (the dialog frames that controller/ui and the exporter share; Qt Widgets over
#     the shared base, below both and reached by no other layer)
#   < programs
# The front end, the controller, the exporter and the tray are side by side above the
# library: none of them reaches another, except the exporter's use of the controller's export
# engine, and the use of widgets/ by controller/ui and the exporter. Inside the front end and the controller the order above holds. The controller, the
# exporter and the tray never reach platform/ui (they use Qt Widgets directly).
# platform (outside platform/ui) and the controller's engine, core and server include no Qt
# Widgets header: QHB runs without a display.
#
# Includes: every header a file reaches, directly or through other headers of the tree, must
# be of its own layer or one it may use; a report names the first include on the way.
# Includes that name their folder ("platform/AtomicFile.h") are resolved from the including
# file's folder, then from the root; bare ones ("AtomicFile.h") by searching the layer
# folders for the file name. Headers not found in the tree (Qt, system, generated) are
# ignored.
#
# Links (with --links FILE, the link graph the configured build writes: build/<type>/
# tgx-link-graph.txt, one line "target|type|folder|dependencies" per target): a library links
# only libraries of its layer or one it may use, the libraries link no cycle, and QHB, the
# exporter and the tray service reach no front-end or platform/ui library.
#
# Screens: every file of frontend/views lies in one of its sub-folders (common, events,
# mapper, movies, music, overlays, photos, prompts), and one whose name says what it shows
# (Music*, RemoteMapper*, *Overlay*, ...) in the folder of that.
#
# Known back edges that are still being taken apart can be listed in
# scripts/layer-exceptions.txt ("include FILE LAYER" or "link TARGET DEPENDENCY"); nothing
# else passes.
#
# Usage: scripts/check-layers.sh [ROOT] [--links FILE]   (ROOT defaults to the repository)
set -uo pipefail

ROOT=""
LINKS=""
while [ $# -gt 0 ]; do
    case "$1" in
        --links) LINKS="${2:-}"; shift 2 ;;
        *) ROOT="$1"; shift ;;
    esac
done
[ -n "$ROOT" ] || ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$ROOT" ]; then
    echo "check-layers: no folder $ROOT" >&2
    exit 2
fi
ROOT="$(cd "$ROOT" && pwd)"
if [ -n "$LINKS" ] && [ ! -f "$LINKS" ]; then
    echo "check-layers: no link graph $LINKS (configure the build first)" >&2
    exit 2
fi
EXCEPTIONS="$ROOT/scripts/layer-exceptions.txt"
[ -f "$EXCEPTIONS" ] || EXCEPTIONS=/dev/null

LAYER_DIRS=(platform shared ipc library widgets frontend controller exporter tray programs)
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The layer rules, shared by the include and the link checks (awk).
RULES='
function layer_of(p,    a, n) {
    n = split(p, a, "/")
    if (a[1] == "platform") return (n > 2 && a[2] == "ui") ? "platform/ui" : "platform"
    if (a[1] == "frontend" || a[1] == "controller") return (n > 2) ? a[1] "/" a[2] : a[1]
    if (a[1] == "shared" || a[1] == "ipc" || a[1] == "library" || a[1] == "exporter" || a[1] == "tray" || a[1] == "widgets" || a[1] == "programs") return a[1]
    return ""
}
function dir_layer(d) { return layer_of(d "/x") }
# Column and rank: the shared base (column 0) below the side-by-side columns, programs on top.
function column(l) {
    if (l ~ /^(platform|platform\/ui|shared|ipc|library)$/) return "base"
    if (l ~ /^frontend/) return "frontend"
    if (l ~ /^controller/) return "controller"
    if (l == "programs") return "programs"
    return l
}
function rank(l) {
    if (l == "platform") return 0
    if (l == "platform/ui") return 1
    if (l == "shared") return 2
    if (l == "ipc") return 3
    if (l == "library") return 4
    if (l == "frontend/data") return 10
    if (l == "frontend/sync") return 11
    if (l == "frontend/media") return 12
    if (l == "frontend/views") return 13
    if (l == "frontend/settings") return 14
    if (l == "frontend/shell") return 15
    if (l == "controller/engine") return 10
    if (l == "controller/core") return 11
    if (l == "controller/server") return 12
    if (l == "controller/ui") return 13
    if (l == "exporter" || l == "tray") return 10
    if (l == "widgets") return 5
    if (l == "programs") return 100
    return -1 # frontend or controller itself, or an unknown sub-folder
}
# Whether layer f may use layer t.
function allowed(f, t,    cf, ct) {
    if (f == t) return 1
    if (rank(f) < 0 || rank(t) < 0) return 0
    if (f == "programs") return 1
    cf = column(f); ct = column(t)
    # The controller, the exporter and the tray use Qt Widgets directly, never platform/ui.
    if (t == "platform/ui" && (cf == "controller" || cf == "exporter" || cf == "tray" || cf == "widgets")) return 0
    # The shared dialog frames: used by the controller windows and the exporter only.
    if (t == "widgets") return f == "controller/ui" || f == "exporter"
    if (ct == "base") return cf != "base" || rank(t) < rank(f)
    if (cf == ct) return rank(t) < rank(f)
    return f == "exporter" && t == "controller/engine"
}
'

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

# Reports of the shell part go to this file; the awk parts print theirs.
: > "$WORK/reports"
report() { echo "$1" >> "$WORK/reports"; }

# The screens' folders: frontend/views is grouped by what a screen shows; every file lies in
# one of these sub-folders, and a file whose name says what it shows lies in that one.
VIEW_FOLDERS="common events mapper movies music overlays photos prompts"
view_folder_of_name() {
    case "$1" in
        RemoteMapper*) echo mapper ;;
        EvtHan_*) echo events ;;
        Music* | NowPlaying* | AlbumCarousel* | SongList* | SaveAsPlaylist* | TGX_Music* | TGX_NowPlaying* | TGX_AlbumCarousel*) echo music ;;
        Photo* | Slideshow* | GPhotos* | TGX_Photo*) echo photos ;;
        *Overlay* | TGX_OverlayCursors*) echo overlays ;;
        CoverWall* | TitleList* | FanArt* | Series* | TGX_CoverWall* | TGX_Covers* | TGX_TitleList* | TGX_TitleScreens* | TGX_FanArt*) echo movies ;;
        *) echo "" ;;
    esac
}
for rel in "${FILES[@]}"; do
    case "$rel" in frontend/views/*) ;; *) continue ;; esac
    rest="${rel#frontend/views/}"
    name="${rel##*/}"
    if [ "$rest" = "$name" ]; then
        report "$rel: files of frontend/views belong in one of its sub-folders ($VIEW_FOLDERS)"
        continue
    fi
    sub="${rest%%/*}"
    if [[ " $VIEW_FOLDERS " != *" $sub "* ]]; then
        report "$rel: frontend/views/$sub is not a screens' folder ($VIEW_FOLDERS)"
        continue
    fi
    want="$(view_folder_of_name "$name")"
    if [ -n "$want" ] && [ "$want" != "$sub" ]; then
        report "$rel: ${name%.*} shows $want and belongs in frontend/views/$want/"
    fi
done

# Resolves every include to a file of the tree: "file line target" lines in $WORK/edges.
inc_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
: > "$WORK/edges"
set -f
cur=""
while IFS= read -r hit; do
    rel="${hit%%:*}"
    hit="${hit#*:}"
    line="${hit%%:*}"
    text="${hit#*:}"
    if [ "$rel" != "$cur" ]; then
        cur="$rel"
        dir="${rel%/*}"
        case "$rel" in
            platform/ui/*) nowidgets=0 ;;
            platform/* | controller/engine/* | controller/core/* | controller/server/*) nowidgets=1 ;;
            *) nowidgets=0 ;;
        esac
    fi
    [[ "$text" =~ $inc_re ]] || continue
    kind="${BASH_REMATCH[1]}"
    name="${BASH_REMATCH[2]}"

    if [ "$kind" = "<" ] && [ "$nowidgets" = 1 ]; then
        if [ "${name%%/*}" = "QtWidgets" ] || { [ "$name" = "${name##*/}" ] && [ -n "${WIDGETS[$name]:-}" ]; }; then
            where="${rel%/*}"
            case "$rel" in platform/*) where=platform ;; esac
            report "$rel:$line: $where includes the Qt Widgets header <$name> (it runs without a display)"
            continue
        fi
    fi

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
    echo "$rel $line ${targets[0]}" >> "$WORK/edges"
done < <(cd "$ROOT" && [ ${#FILES[@]} -gt 0 ] && grep -nHE '^[[:space:]]*#[[:space:]]*include' -- "${FILES[@]}")
set +f

# Includes: each file, the layers it reaches (through the headers it includes, an excepted
# include not followed), and the first include on the way to each.
awk "$RULES"'
FILENAME == ARGV[1] {
    if ($1 == "include") exc[$2 SUBSEP $3] = 1
    next
}
{
    if (exc[$1 SUBSEP layer_of($3)]) next
    n[$1]++; to[$1, n[$1]] = $3; at[$1, n[$1]] = $2
    files[$1] = 1
}
# reach(f): " layer=header" pairs of every layer f reaches (memoised; a cycle of headers
# ends where it started).
function reach(f,    i, r, t, pairs, k, m, p, seen) {
    if (f in memo) return memo[f]
    if (f in busy) return ""
    busy[f] = 1
    r = " " layer_of(f) "=" f
    for (i = 1; i <= n[f]; i++) {
        t = to[f, i]
        m = split(reach(t), pairs, " ")
        for (k = 1; k <= m; k++) {
            p = pairs[k]; split(p, seen, "=")
            if (index(r, " " seen[1] "=") == 0) r = r " " p
        }
    }
    delete busy[f]
    memo[f] = r
    return r
}
END {
    for (f in files) {
        from = layer_of(f)
        if (from == "") continue
        if (rank(from) < 0) { print f ": files of " from " belong in one of its sub-folders"; continue }
        for (i = 1; i <= n[f]; i++) {
            t = to[f, i]
            m = split(reach(t), pairs, " ")
            for (k = 1; k <= m; k++) {
                split(pairs[k], lt, "=")
                if (allowed(from, lt[1]) || done[f, lt[1]]) continue
                done[f, lt[1]] = 1
                if (lt[2] == t)
                    print f ":" at[f, i] ": " from " includes " t " (" lt[1] ")"
                else
                    print f ":" at[f, i] ": " from " reaches " lt[2] " (" lt[1] ") through " t
            }
        }
    }
}' "$EXCEPTIONS" "$WORK/edges" | sort >> "$WORK/reports"

# Links: the edges against the layers, the cycles, and what the other programs reach.
if [ -n "$LINKS" ]; then
    awk -F'|' "$RULES"'
    FILENAME == ARGV[1] {
        split($0, w, " ")
        if (w[1] == "link") exc[w[2] SUBSEP w[3]] = 1
        next
    }
    {
        t = $1; type[t] = $2; dir[t] = $3; known[t] = 1
        order[++count] = t
        nd[t] = split($4, d, " ")
        for (i = 1; i <= nd[t]; i++) dep[t, i] = d[i]
    }
    function visit(t,    i, u, j, path) {
        state[t] = 1; stack[++sp] = t
        for (i = 1; i <= nd[t]; i++) {
            u = dep[t, i]
            if (!(u in known) || exc[t SUBSEP u]) continue
            if (state[u] == 1) {
                path = u
                for (j = sp; j >= 1 && stack[j] != u; j--) path = stack[j] " -> " path
                print "link cycle: " u " -> " path
            } else if (!state[u]) visit(u)
        }
        sp--; state[t] = 2
    }
    function closure(t, out,    i, u) {
        for (i = 1; i <= nd[t]; i++) {
            u = dep[t, i]
            if (!(u in known) || (u in out)) continue
            out[u] = 1; closure(u, out)
        }
    }
    END {
        for (c = 1; c <= count; c++) {
            t = order[c]; from = dir_layer(dir[t])
            if (from == "") continue
            for (i = 1; i <= nd[t]; i++) {
                u = dep[t, i]
                if (!(u in known) || exc[t SUBSEP u]) continue
                to = dir_layer(dir[u])
                if (to == "" || allowed(from, to)) continue
                print "link: " t " (" from ") links " u " (" to ")"
            }
        }
        for (c = 1; c <= count; c++) if (!state[order[c]]) visit(order[c])
        split("QHB TGX_Metadata_Exporter TGX_SysTrayService", programs, " ")
        for (p = 1; p <= 3; p++) {
            t = programs[p]
            if (!(t in known)) continue
            delete reached
            closure(t, reached)
            for (u in reached) {
                l = dir_layer(dir[u])
                if (l ~ /^frontend/ || l == "platform/ui")
                    print "link: " t " reaches " u " (" l "), which only the front end may link"
            }
        }
    }' "$EXCEPTIONS" "$LINKS" | sort >> "$WORK/reports"
fi

if [ -s "$WORK/reports" ]; then
    cat "$WORK/reports"
    echo "check-layers: $(wc -l < "$WORK/reports") finding(s) break the layering" >&2
    exit 1
fi
echo "check-layers: ${#FILES[@]} files${LINKS:+ and the link graph}, layering holds"
exit 0
