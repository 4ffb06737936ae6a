#!/usr/bin/env bash
# The Windows leg: cross-builds the parts of QVSPAR that need no toolkit (serial layer, sensor
# link, settings store, parameter files, recording line files, version resource) with MinGW-w64
# into one console test program and runs it under wine against the natively built simulator,
# whose pseudo-terminals become wine COM ports through links in the prefix's dosdevices folder.
# Wine's timing is not Windows timing: the tests hold no time limits.
#
#   scripts/test-windows.sh [GTEST_OPTIONS...]   the tests
#   scripts/test-windows.sh --bench              the link benchmark instead (figures, ratios)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=no
if [ "${1:-}" = --bench ]; then
  bench=yes
  shift
fi

scripts/install-deps.sh
scripts/install-deps-windows.sh
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))

# The simulator, natively.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build-test -j"$jobs" --target qvs-sim
sim=$PWD/build-test/tools/qvs-sim/qvs-sim

# The test program, for Windows.
cmake -S tests/windows -B build-windows-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build-windows-tests -j"$jobs"
program=$PWD/build-windows-tests/qvspar_wine_tests.exe

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINESERVER
WINESERVER=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver64

# A private prefix in a temporary folder: no display, no debug chatter, no offers to install
# .NET or a browser engine.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qvspar-wine.XXXXXX")
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$tmp/run" "$WINEPREFIX"

cleanup() {
  # Simulators still running (a test program that crashed): each by the id it wrote, when that
  # process is still our simulator.
  for pidfile in "$tmp"/run/*/pid; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    grep -qaF -- "$(dirname "$pidfile")" "/proc/$pid/cmdline" 2>/dev/null && kill "$pid" 2>/dev/null || true
  done
  "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The server first, persistent for the whole run and with its output in a file of its own: a
# server started by the test program would inherit (and hold open) the runner's pipes.
"$WINESERVER" -p </dev/null >"$tmp/wineserver.log" 2>&1
"$wine" wineboot -i </dev/null >"$tmp/wineboot.log" 2>&1 || { cat "$tmp/wineboot.log"; exit 1; }
# No COM port but those the tests link.
find "$WINEPREFIX/dosdevices" -maxdepth 1 -name 'com*' -exec rm -f {} +

export QVSPAR_WINE_SIM=$sim QVSPAR_WINE_DOSDEVICES=$WINEPREFIX/dosdevices QVSPAR_WINE_TMP=$tmp/run
if [ "$bench" = yes ]; then
  "$wine" "$PWD/build-windows-tests/qvspar_wine_link_bench.exe" </dev/null
  exit
fi

set +e
"$wine" "$program" "$@" </dev/null 2>&1 | tee "$tmp/output.txt"
status=${PIPESTATUS[0]}
set -e

# One closing line for the whole leg.
passed=$(grep -c '^\[       OK \]' "$tmp/output.txt" || true)
failed=$(grep -oE '^\[  FAILED  \] [0-9]+ tests?, listed below' "$tmp/output.txt" | grep -oE '[0-9]+' || echo 0)
# A program that ended badly without a failed test (a crash) counts as one failure.
[ "$status" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
echo "windows: $passed passed, $failed failed"
[ "$status" -eq 0 ] && [ "$passed" -gt 0 ]
