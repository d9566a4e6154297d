#!/usr/bin/env bash
# Starts TGX from a demo program folder (build/demo) laid out beside the Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release
DEMO="$PWD/build/demo"
mkdir -p "$DEMO"
for f in "$BIN"/programs/TGX "$BIN"/programs/QHB "$BIN"/programs/TGX_Metadata_Exporter "$BIN"/programs/TGX_SysTrayService; do
  [ -f "$f" ] && cp -f "$f" "$DEMO/"
done
[ -d "$BIN/programfiles" ] && cp -rf "$BIN/programfiles/." "$DEMO/"
export TGX_PROGRAM_DIR="$DEMO"
exec "$DEMO/TGX" "$@"
