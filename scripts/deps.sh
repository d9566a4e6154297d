#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need that are not
# installed yet.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache lld
  qt6-base-dev qt6-multimedia-dev qt6-networkauth-dev libgl-dev
  libtag1-dev libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libssl-dev
  libzip-dev libxcb1-dev libxcb-xtest0-dev
  # The HTTP client of the outside services (the My Movies API).
  libcurl4-openssl-dev
  fonts-liberation2 fonts-liberation fonts-open-sans fonts-crosextra-carlito fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl xdg-utils
  clang-format
  # Run-time tools the programs call: display refresh rates (xrandr), disc images (udisksctl),
  # the desktop's AutoPlay setting (gsettings); ffmpeg makes the demo's clips and music.
  x11-xserver-utils udisks2 libglib2.0-bin ffmpeg
  # The tray service's tests run an X server of their own; its port check reads the ufw
  # firewall (one test runs the real ufw in a network namespace of its own).
  xvfb ufw
  # mpv, the player a title plays in when its configured player is not installed: it runs as
  # root and as a user, needs no console, takes the remote's keys and registers itself for video
  # files, so the desktop's opener reaches it too.
  mpv
  # A window manager for the tests that play in the real player on an X server of their own.
  openbox
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Missing packages: ${missing[*]} (run as root or install them)" >&2; exit 1
  fi
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
