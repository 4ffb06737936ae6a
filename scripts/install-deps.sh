#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing QVSPAR need, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins libgl1-mesa-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-apps x11-utils openbox fonts-dejavu-core
  qt6-translations-l10n
  dpkg-dev desktop-file-utils appstream librsvg2-bin
  locales dbus-daemon at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
