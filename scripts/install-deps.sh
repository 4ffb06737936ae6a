#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing QVSPAR need, when missing.
# With --fuzz also what scripts/fuzz.sh needs (clang with libFuzzer and its sanitizers).
set -euo pipefail
source "$(dirname "$0")/lib/apt.sh"

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins libgl1-mesa-dev
  # A closing box hands the keyboard to its owner through the X connection itself.
  libxcb1-dev
  libgtest-dev googletest
  xvfb xauth xdotool x11-apps x11-utils openbox fonts-dejavu-core
  qt6-translations-l10n
  dpkg-dev desktop-file-utils appstream librsvg2-bin
  # The package checks: hardening of the binary (hardening-check) and the Debian policy.
  devscripts lintian
  locales dbus-daemon at-spi2-core python3-pyatspi
  poppler-utils
  clang-format
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

install_missing "${packages[@]}"
