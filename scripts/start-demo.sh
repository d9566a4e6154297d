#!/usr/bin/env bash
# Starts TGX from a demo program folder (build/demo) laid out beside the Release build,
# with a small generated demo library that the first start scans.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "start-demo.sh: no display to open the TGX window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "              Start it from a desktop session, or without a window: QT_QPA_PLATFORM=offscreen $0" >&2
  exit 1
fi
BIN=build/release
DEMO="$PWD/build/demo"
mkdir -p "$DEMO"
for f in TGX QHB TGX_Metadata_Exporter; do
  [ -f "$BIN/programs/$f" ] && cp -f "$BIN/programs/$f" "$DEMO/"
done
# The tray service lives in the installation's "TGX Remote Handler" folder, beside the
# remote-button mapping it reads.
mkdir -p "$DEMO/TGX Remote Handler"
rm -f "$DEMO/TGX_SysTrayService"
[ -f "$BIN/programs/TGX_SysTrayService" ] && cp -f "$BIN/programs/TGX_SysTrayService" "$DEMO/TGX Remote Handler/"
# The modules TGX opens on first use (music decoding, the sound output) live beside it.
for m in "$BIN"/programs/*.so; do
  [ -f "$m" ] && cp -f "$m" "$DEMO/"
done
[ -d "$BIN/programfiles" ] && cp -rf "$BIN/programfiles/." "$DEMO/"
rm -f "$DEMO/.keep"
if [ ! -d "$DEMO/Media/Movies" ] && [ -x "$BIN/tools/fakelibrary/fakelibrary" ]; then
  "$BIN/tools/fakelibrary/fakelibrary" --out "$DEMO/Media" --titles 24 --no-noise --loc-prefix 'M:\' >/dev/null
fi
# The library is reached the way a Windows-made configuration reaches it: through a drive
# letter that PathMap.ini maps to the local folder.
[ -f "$DEMO/PathMap.ini" ] || printf 'M:\\Movies=%s\n' "$DEMO/Media/Movies" > "$DEMO/PathMap.ini"
if [ ! -f "$DEMO/TGX.cfg" ]; then
  printf '[Settings]\r\nPrivacyPolNotifyDate=99991231\r\nLanguage=English\r\n[Tanager Hubkeeper Settings]\r\nUseQHB=False\r\n[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n[Movie Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n[Startup]\r\nDebugLogging=True\r\n' > "$DEMO/TGX.cfg"
fi
export TGX_PROGRAM_DIR="$DEMO"
exec "$DEMO/TGX" "$@"
