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
status=0
ctest --output-on-failure -j"$jobs" --timeout 600 -LE e2e || status=1
# The end-to-end tests drive the program through a real X server and its window manager; they
# run after the rest, four at a time. Every test runs once: a test that fails fails the run.
ctest --output-on-failure -j4 --timeout 600 -L e2e || status=1
exit $status
