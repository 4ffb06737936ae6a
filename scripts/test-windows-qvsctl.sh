#!/usr/bin/env bash
# The console program for Windows under wine, against the natively built simulator: its
# pseudo-terminals become wine COM ports through links in the prefix's dosdevices folder, also
# above COM10. Called by scripts/test-windows.sh inside its wine prefix (WINEPREFIX and the
# server are set up there); prints one line per case and ends with status 1 when any failed.
#
#   scripts/test-windows-qvsctl.sh WINE QVSCTL_EXE SIMULATOR
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 WINE QVSCTL_EXE SIMULATOR" >&2; exit 2; }
wine=$1 qvsctl=$2 sim=$3
dosdevices=$WINEPREFIX/dosdevices
work=$(mktemp -d "${TMPDIR:-/tmp}/qvsctl-wine.XXXXXX")
sims=()

cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A simulator at wine's COMn with its own state folder; waits for its link.
place_sensor() {
  local n=$1
  shift
  mkdir -p "$work/sim$n"
  "$sim" --ports-folder "$dosdevices" --com "$n" --link-name "com$n" --state-dir "$work/sim$n" \
    "$@" </dev/null >"$work/sim$n.log" 2>&1 &
  sims+=($!)
  for _ in $(seq 100); do [ -f "$work/sim$n/ready" ] && return 0; sleep 0.05; done
  echo "no simulator at COM$n"
  return 1
}

failed=0
passed=0
# check NAME EXPECTED_STATUS EXPECTED_TEXT ARGS...: runs qvsctl.exe; the status must match and
# standard output and error together must hold the text.
check() {
  local name=$1 expected=$2 text=$3
  shift 3
  local out status
  out=$("$wine" "$qvsctl" "$@" </dev/null 2>&1)
  status=$?
  if [ "$status" -eq "$expected" ] && [[ "$out" == *"$text"* ]]; then
    passed=$((passed + 1))
    echo "[ OK ] $name"
  else
    failed=$((failed + 1))
    echo "[FAIL] $name: status $status (expected $expected), output:"
    echo "$out" | sed 's/^/    /'
  fi
}

# A customer file the window program would save: the simulator's own record with one word
# changed, read from the sensor first.
place_sensor 3 || exit 1
place_sensor 12 --ident "61040011,0815,B,230417,0012,V01.07" || exit 1
place_sensor 5 --article 99999999 || exit 1

check "identify on COM3" 0 '"port":3,' identify --port 3 --json
check "identify on COM12 (above ten)" 0 '"serial":"0012"' identify --port 12 --json
check "--port 256 is a port number" 3 "COM256" identify --port 256 --language en
check "--port 257 is not" 2 "--port N (1-256)" identify --port 257 --language en
check "no port COM7" 3 "COM7" identify --port 7 --language en
check "an unknown article" 8 "99999999" identify --port 5 --language en
check "help names the Windows ports" 0 "1 to 256 on Windows" --help

"$wine" "$qvsctl" read --port 3 -o 'Z:'"${work//\//\\}"'\sensor.par' </dev/null >/dev/null 2>&1
# Standard output carries the file's bytes as they are (CR LF, not CR CR LF).
"$wine" "$qvsctl" read --port 3 </dev/null >"$work/stdout.par" 2>/dev/null
if cmp -s "$work/stdout.par" "$work/sensor.par" && [ -s "$work/stdout.par" ]; then
  passed=$((passed + 1))
  echo "[ OK ] read to standard output gives the file's bytes"
else
  failed=$((failed + 1))
  echo "[FAIL] read to standard output differs from read -o:"
  od -c "$work/stdout.par" | head -3 | sed 's/^/    /'
fi
sed -i 's/^05 = "[0-9A-F]*"/05 = "1234"/' "$work/sensor.par"
file='Z:'"${work//\//\\}"'\sensor.par'
check "write and verify" 0 '"written":true' write --port 3 --json "$file"
check "write --if-different: unchanged" 0 '"unchanged":true' write --if-different --port 3 --json "$file"
check "compare after the write" 0 "" compare --port 3 "$file"
check "another serial than expected" 9 "expected 0099" write --port 12 --expect-serial 0099 --language en "$file"
check "scan --all finds both" 0 '"port":12,' scan --all --json

# Ctrl+C: wine turns SIGINT into the console's Ctrl+C event, which the program's handler takes;
# the run ends with 130 and gives the port back.
"$wine" "$qvsctl" values --port 3 </dev/null >"$work/values.txt" 2>"$work/values.err" &
run=$!
for _ in $(seq 200); do [ "$(wc -l <"$work/values.txt")" -gt 10 ] && break; sleep 0.05; done
kill -INT "$run"
wait "$run"
status=$?
last_byte=$(tail -c 1 "$work/values.txt" | od -An -tx1 | tr -d ' \n')
if [ "$status" -eq 130 ] && grep -q 'Abgebrochen\|Interrupted' "$work/values.err" &&
   [ "$last_byte" = 0a ]; then
  passed=$((passed + 1))
  echo "[ OK ] Ctrl+C ends values with 130 and whole lines"
else
  failed=$((failed + 1))
  echo "[FAIL] Ctrl+C: status $status, $(cat "$work/values.err")"
fi
check "the port is given back after Ctrl+C" 0 '"port":3,' identify --port 3 --json

echo "qvsctl under wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
