#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the front end on the demo library.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec scripts/start-demo.sh "$@"
