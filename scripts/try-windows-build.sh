#!/usr/bin/env bash
# Starts the Windows build of scripts/build-windows.sh under wine on a private Xvfb, as a
# technician would on a PC: once without a sensor (demo mode), once with the simulator on
# wine's COM1; in both it starts a measurement and saves a screenshot, and with the simulator it
# also opens the parameter window.
#
#   scripts/try-windows-build.sh [FOLDER]   screenshots go to FOLDER (default docs/)
#   QVSPAR_KEEP_TMP=1 keeps the prefix and the logs (program, simulator, wine) for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/wine-desktop.sh
. scripts/lib/wine-desktop.sh
repo=$PWD
out=$(realpath "${1:-docs}")

scripts/install-deps.sh
scripts/install-deps-windows.sh
zip=$(find "$repo/build-windows" -maxdepth 1 -name 'QVSPAR-*-windows-x86_64.zip' | sort | tail -1)
[ -n "$zip" ] || { echo "run scripts/build-windows.sh first" >&2; exit 1; }
cmake --build build-test --target qvs-sim >/dev/null
sim=$repo/build-test/tools/qvs-sim/qvs-sim

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINESERVER=/usr/lib/wine/wineserver64
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qvspar-try-windows.XXXXXX")
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$WINEPREFIX"
# The program as a user gets it: unpacked from the zip, nothing else beside it.
(cd "$tmp" && unzip -q "$zip")
stage=$(find "$tmp" -maxdepth 1 -type d -name 'QVSPAR-*-windows-x86_64')
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "${QVSPAR_KEEP_TMP:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own.
start_display 1024x768x24

start_wine_prefix || exit 1
# English texts.
"$wine" reg add 'HKCU\Software\Vantrel\QVSPAR' /v Language /t REG_DWORD /d 1 /f >/dev/null 2>&1

screenshot() { xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"$1"; echo "saved $1"; }
start_program() {
  (cd "$stage" && exec "$wine" qvspar.exe </dev/null >"$tmp/qvspar-$1.log" 2>&1) &
  program=$!
  pids+=("$program")
}
end_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}

# 1. No sensor anywhere: the demo warning, then the start window; a measurement of demo values.
start_program demo
warning=$(window_named 'Warning!' 120) || { echo "no demo warning" >&2; exit 1; }
press "$warning" Return
window=$(window_named 'Start menu' 20) || { echo "no start window" >&2; exit 1; }
press "$window" alt+m
sleep 3
screenshot "$out/windows-start-window-demo.png"
press "$window" alt+s
end_program

# 2. The simulator on wine's COM1: identified at start, then measured.
"$sim" --ports-folder "$WINEPREFIX/dosdevices" --link-name com1 --com 1 --state-dir "$tmp/sim" \
  </dev/null >"$tmp/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$tmp/sim/ready" ] && break; sleep 0.1; done
start_program sensor
window=$(window_named 'Start menu' 120) || { echo "no start window" >&2; exit 1; }
if xdotool search --onlyvisible --name '^Warning!$' >/dev/null 2>&1; then
  echo "demo warning although the simulator is on COM1" >&2
  exit 1
fi
echo "at start the sensor received: $(sort "$tmp/sim/log" | uniq -c | tr -s ' \n' ' ')"
before=$(grep -cx M "$tmp/sim/log" || true)
press "$window" alt+m
sleep 5
screenshot "$out/windows-start-window.png"
press "$window" alt+s
sleep 0.5
after=$(grep -cx M "$tmp/sim/log" || true)
echo "measured: $(( after - before )) values (M commands) in about 5 s under wine"

# 3. The parameter window (P_arameterization) reads the sensor's record when it opens.
reads=$(grep -cx RP "$tmp/sim/log" || true)
press "$window" alt+a
para=$(window_named QVS70X 30) || { echo "no parameter window" >&2; exit 1; }
sleep 1
screenshot "$out/windows-parameter-window.png"
echo "parameter window: $(( $(grep -cx RP "$tmp/sim/log" || true) - reads )) record read(s) on opening"
press "$para" alt+q
window_named 'Start menu' 10 >/dev/null || { echo "the parameter window did not close" >&2; exit 1; }
end_program
