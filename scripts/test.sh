#!/usr/bin/env bash
# Builds QVSPAR with its tests (warnings are errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QVSPAR_JOBS:-$(nproc)}
scripts/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DQVSPAR_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
cd build-test
ctest --output-on-failure -j"$jobs" --timeout 600
