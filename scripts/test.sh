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
# The end-to-end tests drive the program through a real X server with time limits on what
# appears, and type bursts of keys whose gaps the X server stamps; beside the rest of the suite
# on a loaded machine those gaps stretch. They run after it, four at a time, and a test that
# failed gets one more try (its first failure stays in the log above the retry).
ctest --output-on-failure -j4 --timeout 600 -L e2e --repeat until-pass:2 || status=1
exit $status
