#!/usr/bin/env bash
# Builds the benchmarks and runs them one after another; each prints its figures and ratios.
# Benchmarks of windows use Qt's offscreen platform unless they start an X display of their
# own (measure_x_bench: an Xvfb with a window manager, as on a desktop).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build-test -j"$(nproc)"
for b in build-test/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b"
done
