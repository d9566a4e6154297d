#!/usr/bin/env bash
# Starts TGX from a demo program folder (build/demo) laid out beside the Release build. The
# first start lays out the demo once (tools/demosetup: a generated library with pictures,
# clips, music and photos, the configuration, a slideshow and the first music sync); TGX
# scans the movie folder at every start.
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
for f in TGX QHB TGX_Metadata_Exporter tgx-admin; do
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
# Laid out once; a set-up that was interrupted starts again from an empty library.
if [ ! -f "$DEMO/.demo-ready" ]; then
  echo "Laying out the demo in $DEMO ..."
  rm -rf "$DEMO/Media" "$DEMO/Photos" "$DEMO/TGX_MovieDB.bin" "$DEMO/TGX_SmartSync.bin" "$DEMO/TGX_MusicDB.bin" \
         "$DEMO/TGX_MusicSync.bin" "$DEMO/TGX.cfg" "$DEMO/PathMap.ini" "$DEMO/TGX_SlideshowDB.xml"
  "$BIN/tools/demosetup/demosetup" "$DEMO"
  touch "$DEMO/.demo-ready"
fi
export TGX_PROGRAM_DIR="$DEMO"
exec "$DEMO/TGX" "$@"
