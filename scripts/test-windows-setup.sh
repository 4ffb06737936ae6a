#!/usr/bin/env bash
# The setup under wine, as on a fresh Windows PC: an older build is installed silently, the
# current setup upgrades it in place, the installed program runs from Program Files on a
# private Xvfb against the simulator on wine's COM1 (identify, read and send the parameters,
# record 100 values into Documents\QVSPAR, quit), then the program is uninstalled silently.
# Fails if a shortcut, the uninstall entry or a program file is left, or a user file is gone.
#
#   scripts/test-windows-setup.sh OLD_SETUP NEW_SETUP   (both from scripts/build-windows-setup.sh)
#   QVSPAR_KEEP_TMP=1 keeps the prefix and the logs.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
old_setup=$(realpath "$1")
new_setup=$(realpath "$2")
new_version=$(basename "$new_setup" | sed -n 's/^QVSPAR-\([0-9.]*\)-windows.*/\1/p')

cmake --build build-test --target qvs-sim >/dev/null
sim=$repo/build-test/tools/qvs-sim/qvs-sim

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINESERVER=/usr/lib/wine/wineserver64
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qvspar-setup.XXXXXX")
# HOME too: wine links the prefix user's Documents to the Linux home folder.
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" HOME=$tmp/home
mkdir -p "$WINEPREFIX" "$HOME"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "${QVSPAR_KEEP_TMP:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "setup: FAILED: $*" >&2; exit 1; }
log() { echo "setup: $*"; }

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox </dev/null >"$tmp/openbox.log" 2>&1 &
pids+=($!)

"$WINESERVER" -p </dev/null >"$tmp/wineserver.log" 2>&1
"$wine" wineboot -i </dev/null >"$tmp/wineboot.log" 2>&1
find "$WINEPREFIX/dosdevices" -maxdepth 1 -name 'com*' -exec rm -f {} +

drive_c=$WINEPREFIX/drive_c
program_dir=$drive_c/Program\ Files/QVSPAR
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/QVSPAR.lnk
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QVSPAR'
documents=$drive_c/users/${USER:-$(id -un)}/Documents
user_key='HKCU\Software\Vantrel\QVSPAR'

reg_value() {  # prints the data of value $2 of key $1, nothing when missing
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
entries() { "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | tr -d '\r' | grep -c '\\QVSPAR$' || true; }
timed() {  # runs "$@" and sets the variable named $1 to the seconds it took
  local name=$1 start ms
  shift
  start=$(date +%s%N)
  "$@"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  printf -v "$name" '%d.%01d' $(( ms / 1000 )) $(( ms % 1000 / 100 ))
}
install() { "$wine" "$1" /S </dev/null >>"$tmp/setup.log" 2>&1; }

# ---- 1. The older build, then the upgrade -------------------------------------------------
install "$old_setup"
[ -f "$program_dir/qvspar.exe" ] || fail "the older build did not install"
old_version=$(reg_value "$entry" DisplayVersion)
timed install_seconds install "$new_setup"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries after the upgrade"
[ "$(reg_value "$entry" DisplayVersion)" = "$new_version" ] || fail "the entry is not of $new_version"
[ ! -e "$program_dir/older-build.txt" ] || fail "a file of the older build was left by the upgrade"
[ -f "$program_dir/qvspar.exe" ] && [ -f "$program_dir/platforms/qwindows.dll" ] ||
  fail "the program is not complete after the upgrade"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
for value in DisplayName Publisher DisplayIcon EstimatedSize UninstallString; do
  [ -n "$(reg_value "$entry" "$value")" ] || fail "the entry has no $value"
done
[ ! -e "$program_dir/data" ] || fail "the installed program has a data folder of its own"
log "upgraded $old_version -> $new_version in place in $install_seconds s; entry: $(reg_value "$entry" DisplayName)" \
    "$(reg_value "$entry" DisplayVersion), $(reg_value "$entry" Publisher)," \
    "$(( $(reg_value "$entry" EstimatedSize) )) KB, icon $(reg_value "$entry" DisplayIcon)"

# ---- 2. The installed program against the simulator ---------------------------------------
"$sim" --ports-folder "$WINEPREFIX/dosdevices" --link-name com1 --com 1 --state-dir "$tmp/sim" \
  </dev/null >"$tmp/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$tmp/sim/ready" ] && break; sleep 0.1; done
"$wine" reg add "$user_key" /v Language /t REG_DWORD /d 1 /f >/dev/null 2>&1

window_named() {  # waits up to $2 s for a window titled exactly $1; prints its id
  for _ in $(seq $(( $2 * 10 ))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
press() { xdotool windowfocus --sync "$1" && xdotool key --clearmodifiers "$2"; }
commands() { grep -cx "$1" "$tmp/sim/log" || true; }
more_than() { [ "$(commands "$1")" -gt "$2" ]; }  # more commands $1 than $2 were received
until_true() {  # waits up to $1 s until the command "${@:2}" succeeds
  local seconds=$1
  shift
  for _ in $(seq $(( seconds * 10 ))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Started from the installed folder by its full path, from another working folder, as the
# shortcut would.
(cd "$drive_c" && exec "$wine" 'C:\Program Files\QVSPAR\qvspar.exe' </dev/null >"$tmp/qvspar.log" 2>&1) &
program=$!
pids+=("$program")
start=$(window_named 'Start menu' 120) || fail "no start window"
xdotool search --onlyvisible --name '^Warning!$' >/dev/null 2>&1 && fail "demo mode although the simulator is on COM1"
[ "$(commands RG)" -ge 1 ] || fail "the sensor was not identified"
log "identified the simulator at start (commands: $(sort "$tmp/sim/log" | uniq -c | tr -s ' \n' ' '))"

# Read and send in the parameter window.
press "$start" alt+a
para=$(window_named QVS70X 30) || fail "no parameter window"
sleep 1
reads=$(commands RP)
press "$para" alt+r
until_true 20 more_than RP "$reads" || fail "the read did not reach the sensor"
writes=$(commands WP)
sleep 1
press "$para" alt+w
until_true 20 more_than WP "$writes" || fail "the send did not reach the sensor"
sleep 1
press "$para" alt+q
window_named 'Start menu' 10 >/dev/null || fail "the parameter window did not close"
log "read and sent the parameter record"

# Record 100 values: the save dialog opens in Documents\QVSPAR; the file name is typed.
press "$start" alt+v
sleep 3
# The dialog has the focus in its file name field.
xdotool type --delay 50 "smoke.csv"
xdotool key Return
recording=$documents/QVSPAR/smoke.csv
until_true 20 test -f "$recording" || fail "no recording file in Documents\\QVSPAR"
press "$start" alt+m
lines() { [ "$(wc -l <"$recording")" -ge 102 ]; }  # header, empty line, 100 values
until_true 120 lines || fail "fewer than 100 values recorded"
press "$start" alt+s
sleep 1
log "recorded $(( $(wc -l <"$recording") - 2 )) values into Documents\\QVSPAR\\smoke.csv"

# Quit through the menu: File, Quit program.
press "$start" alt+f
sleep 0.5
xdotool key q
until_true 30 sh -c "! kill -0 $program 2>/dev/null" || fail "the program did not quit"


# ---- 3. Uninstall and what is left ---------------------------------------------------------
uninstall() {
  "$wine" 'C:\Program Files\QVSPAR\uninstall.exe' /S </dev/null >>"$tmp/setup.log" 2>&1
  # The uninstaller runs on from a copy of itself; done when the entry is gone.
  no_entry() { [ "$(entries)" = 0 ]; }
  until_true 60 no_entry

}
timed uninstall_seconds uninstall
[ "$(entries)" = 0 ] || fail "the uninstall entry is left"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
if [ -e "$program_dir" ]; then
  fail "program files are left: $(cd "$program_dir" && find . | head -5 | tr '\n' ' ')"
fi
[ -f "$recording" ] || fail "the uninstaller took the user's recording"
[ -n "$(reg_value "$user_key" Language)" ] || fail "the uninstaller took the user's settings"
log "uninstalled in $uninstall_seconds s: no program file, shortcut or entry left; the recording and the settings stay"
log "setup $(du -h "$new_setup" | cut -f1) ($(stat -c %s "$new_setup") bytes); install $install_seconds s, uninstall $uninstall_seconds s under wine"
