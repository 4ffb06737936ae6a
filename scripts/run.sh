#!/usr/bin/env bash
# Builds QVSPAR, installs it into out/ (out/bin/qvspar, its files in out/share/qvspar/) and
# starts it; without a sensor it runs in demo mode.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)"
cmake --install build --prefix out >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting on Qt's offscreen platform (close it with Ctrl+C)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec out/bin/qvspar "$@"
