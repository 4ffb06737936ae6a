#!/usr/bin/env bash
# The Windows leg. It builds the program, the zip and the setup for Windows (the cross-built Qt
# of scripts/build-windows.sh is built once and then reused from its cache) and checks the
# shipped files' hardening; cross-builds the parts of QVSPAR that need no toolkit (serial
# layer with a stand-in driver, sensor link, settings store, parameter files, recording line
# files, version resource, the program's resources) with MinGW-w64 into one console test
# program, and the window tests (start window, parameter window, customer files, recordings,
# the run-time's input rule) into three more; runs them and the shipped qvsctl.exe (scripts/test-windows-qvsctl.sh) under
# wine against the natively built simulator, whose
# pseudo-terminals become wine COM ports through links in the prefix's dosdevices folder; and
# finally installs, runs, upgrades and uninstalls the setup (scripts/test-windows-setup.sh).
# qvspar.exe is built twice, the second time afresh in another folder, and the two must be
# equal byte for byte; a build of the cached Qt must wait while another one holds its lock.
# Wine's timing is not Windows timing: the tests hold no time limits.
#
#   scripts/test-windows.sh [GTEST_OPTIONS...]   the tests (options go to every test program)
#   scripts/test-windows.sh --bench              the link benchmark instead (figures, ratios)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/wine-desktop.sh
. scripts/lib/wine-desktop.sh
bench=no
if [ "${1:-}" = --bench ]; then
  bench=yes
  shift
fi

scripts/install-deps.sh
scripts/install-deps-windows.sh
jobs=${QVSPAR_JOBS:-$(( $(nproc) > 8 ? 8 : $(nproc) ))}

# The simulator, natively.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build-test -j"$jobs" --target qvs-sim
sim=$PWD/build-test/tools/qvs-sim/qvs-sim

# The program, its zip and its setup; an "older build" to upgrade from, which carries one file
# more (the upgrade must take it away).
version=$(sed -n 's/^project(QVSPAR VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scripts/build-windows-setup.sh --jobs "$jobs"
older_mark=$(mktemp -d)/older-build.txt
echo "An older build of QVSPAR, installed to be upgraded." >"$older_mark"
scripts/build-windows-setup.sh --jobs "$jobs" --version 0.9.0 --extra-file "$older_mark"
new_setup=build-windows/QVSPAR-$version-windows-x86_64-setup.exe
old_setup=build-windows/QVSPAR-0.9.0-windows-x86_64-setup.exe
stage=build-windows/QVSPAR-$version-windows-x86_64

# Reproducible: the program built once more, afresh in another folder, equals the shipped build
# byte for byte.
reproducible=yes
scripts/build-windows.sh --jobs "$jobs" --program-only --build-dir build-windows-again >/dev/null
if ! cmp build-windows/qvspar.exe build-windows-again/qvspar.exe; then
  echo "two builds of qvspar.exe differ"
  reproducible=no
fi

# The Qt cache's lock: while another build holds it, a build of the cached Qt waits and then
# reuses the cache.
lock=ok
lock_dir=${QVSPAR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qvspar-windows}
held=$(mktemp -u)
flock "$lock_dir/.lock" sh -c 'touch "$1"; sleep 3' _ "$held" &
holder=$!
for _ in $(seq 300); do [ -e "$held" ] && break; sleep 0.1; done
waited=$(scripts/build-windows.sh --qt-only 2>&1) || lock=failed
wait "$holder" || true
rm -f "$held"
grep -q 'waiting for another build of the cached Qt' <<<"$waited" || lock=failed
[ "$lock" = ok ] || echo "the Qt cache's lock was not waited for: $waited"

# Hardening of every shipped program file, and the check itself against a program built
# without ASLR and DEP and with a writable code section (it must refuse that one).
hardening=ok
mapfile -t shipped < <(find "$stage" -name '*.exe' -o -name '*.dll' | sort)
scripts/check-windows-hardening.sh "${shipped[@]}" || hardening=failed
weak=$(mktemp -d)
printf '__asm__(".section .wx,\\"xw\\"\\n.byte 0xc3\\n.text");\nint main(void) { return 0; }\n' >"$weak/weak.c"
x86_64-w64-mingw32-gcc-posix "$weak/weak.c" -o "$weak/weak.exe" \
  -Wl,--disable-dynamicbase,--disable-high-entropy-va,--disable-nxcompat
if scripts/check-windows-hardening.sh "$weak/weak.exe"; then
  echo "the hardening check passed an unhardened program"
  hardening=failed
fi
rm -rf "$weak"

# The console test program, for Windows.
cmake -S tests/windows -B build-windows-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build-windows-tests -j"$jobs"
program=$PWD/build-windows-tests/qvspar_wine_tests.exe

# The window test programs: the whole program's code against the cross-built Qt, with Qt's own
# German texts beside them as beside the program.
qt_prefix=${QVSPAR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qvspar-windows}/qt6-mingw
cmake -S . -B build-windows-window-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt_prefix" -DCMAKE_FIND_ROOT_PATH="$qt_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_TESTING=OFF -DQVSPAR_WINDOW_TESTS=ON -DQVSPAR_WERROR=ON >/dev/null
cmake --build build-windows-window-tests -j"$jobs"
window_tests=$PWD/build-windows-window-tests/tests/windows/window
rm -rf "$window_tests/translations"
cp -r "$stage/translations" "$window_tests/"

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINESERVER
WINESERVER=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver64

# A private prefix in a temporary folder: no display, no debug chatter, no offers to install
# .NET or a browser engine, and a home folder of its own (wine links the prefix user's
# Documents to the Linux home folder).
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qvspar-wine.XXXXXX")
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" HOME=$tmp/home
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$tmp/run" "$WINEPREFIX" "$HOME"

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

start_wine_prefix || exit 1

export QVSPAR_WINE_SIM=$sim QVSPAR_WINE_DOSDEVICES=$WINEPREFIX/dosdevices QVSPAR_WINE_TMP=$tmp/run
if [ "$bench" = yes ]; then
  "$wine" "$PWD/build-windows-tests/qvspar_wine_link_bench.exe" </dev/null
  exit
fi

export QVSPAR_WINE_PROGRAM=$PWD/$stage/qvspar.exe
# The Qt and MinGW run-time DLLs of the window tests, found through wine's search path.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
export WINEPATH="Z:${qt_prefix//\//\\}\\bin;Z:${gcc_dir//\//\\};Z:\\usr\\x86_64-w64-mingw32\\lib"

# Runs one test program; its closing line counts passed and failed tests (a program that ended
# badly without a failed test, a crash, counts as one failure).
status=0
summary=()
run_tests() {
  local name=$1 exe=$2
  shift 2
  echo "==== $name"
  set +e
  "$wine" "$exe" "$@" </dev/null 2>&1 | tee "$tmp/$name.txt"
  local code=${PIPESTATUS[0]}
  set -e
  local passed failed left_out
  passed=$(grep -c '^\[       OK \]' "$tmp/$name.txt" || true)
  failed=$(grep -oE '^\[  FAILED  \] [0-9]+ tests?, listed below' "$tmp/$name.txt" | grep -oE '[0-9]+' || echo 0)
  left_out=$(sed -n 's/^tests left out under wine: \([0-9]*\) of.*/\1/p' "$tmp/$name.txt")
  [ "$code" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
  [ "$code" -eq 0 ] && [ "$passed" -gt 0 ] || status=1
  summary+=("$name: $passed passed, $failed failed, ${left_out:-0} left out")
}
run_tests console "$program" "$@"
run_tests start-window "$window_tests/qvspar_wine_start_window_tests.exe" "$@"
run_tests parameter-window "$window_tests/qvspar_wine_parameter_window_tests.exe" "$@"
run_tests run-time "$window_tests/qvspar_wine_run_time_tests.exe" "$@"
echo "==== qvsctl"
qvsctl_result=passed
scripts/test-windows-qvsctl.sh "$wine" "$PWD/$stage/qvsctl.exe" "$sim" || qvsctl_result=failed
[ "$qvsctl_result" = passed ] || status=1
summary+=("qvsctl: $qvsctl_result")
"$WINESERVER" -k 2>/dev/null || true

echo "==== setup"
setup=passed
scripts/test-windows-setup.sh "$old_setup" "$new_setup" || setup=failed
[ "$setup" = passed ] || status=1
[ "$hardening" = ok ] || status=1
[ "$reproducible" = yes ] || status=1
[ "$lock" = ok ] || status=1

# One closing block for the whole leg.
for line in "${summary[@]}"; do echo "windows: $line"; done
echo "windows: hardening $hardening, setup $setup, reproducible build $reproducible, Qt cache lock $lock"
exit "$status"
