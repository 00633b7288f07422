#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config git clang-format \
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6sql6-sqlite libqt6svg6 qt6-image-formats-plugins libgl-dev qt6-translations-l10n \
  libgtest-dev googletest libbenchmark-dev \
  libxcb1-dev libxcb-randr0-dev libjpeg-dev libpng-dev libssl-dev sqlite3 \
  xvfb xauth x11-apps x11-utils x11-xserver-utils xdotool xfwm4 dbus dbus-x11 xfconf \
  libglib2.0-bin gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common \
  fonts-dejavu-core fonts-noto-cjk \
  python3 imagemagick time \
  desktop-file-utils appstream librsvg2-bin dpkg-dev file
