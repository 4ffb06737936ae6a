#!/usr/bin/env bash
# Installs the Debian packages for the Windows builds, the setup (nsis) and the wine test leg,
# when missing (the icon renderer and the X tools come with scripts/install-deps.sh).
set -euo pipefail
source "$(dirname "$0")/lib/apt.sh"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine64 dpkg-dev ninja-build zip unzip
  netpbm
  nsis
)

install_missing "${packages[@]}"
