#!/usr/bin/env bash
# The setup under wine, as on a fresh Windows PC and as a software-distribution system runs it
# (silently, judged by its exit status): an older build is installed; while it runs, neither the
# current setup nor the uninstaller changes anything and both say so by their status; the
# current setup upgrades it in place; the installed program runs from Program Files on a
# private Xvfb against the simulator on wine's COM1 (identify, read and send the parameters,
# record 100 values into Documents\QVSPAR, quit); an upgrade into another folder (/D=) moves
# the installation there; a stray uninstaller leaves the installation's entry alone; a silent
# downgrade is refused; the program is uninstalled silently; then a per-user installation is
# made and removed; last, the setup and the uninstaller are run interactively in German with
# keys (welcome, "Only me", folder, finish page starting the program, the uninstaller asking to
# close it). Fails if a shortcut, the uninstall entry or a program file is left, or a
# user file is gone.
#
#   scripts/test-windows-setup.sh OLD_SETUP NEW_SETUP   (both from scripts/build-windows-setup.sh)
#   QVSPAR_KEEP_TMP=1 keeps the prefix and the logs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=lib/wine-desktop.sh
. scripts/lib/wine-desktop.sh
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

start_display 1280x1024x24
openbox </dev/null >"$tmp/openbox.log" 2>&1 &
pids+=($!)

start_wine_prefix || fail "wine could not make its prefix"

drive_c=$WINEPREFIX/drive_c
program_dir=$drive_c/Program\ Files/QVSPAR
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/QVSPAR.lnk
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QVSPAR'
documents=$drive_c/users/${USER:-$(id -un)}/Documents
user_key='HKCU\Software\Vantrel\QVSPAR'

# Runs the Windows command line $1 as given (wine would quote an argument with a blank, and the
# setup's /D= and the uninstaller's _?= must stand unquoted) through a batch file, which waits
# for the program; sets `status` to its exit status.
run() {
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$drive_c/qvspar-run.bat"
  set +e
  "$wine" cmd /c 'C:\qvspar-run.bat' </dev/null >>"$tmp/setup.log" 2>&1
  status=$?
  set -e
}
expect_status() {  # $1 the status expected, $2 what ran
  [ "$status" = "$1" ] || fail "$2: exit status $status, not $1"
}
# What a folder holds: every file with its checksum.
contents() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
linux_path() {  # C:\a\b -> the file in the prefix
  local p=${1#[Cc]:\\}
  echo "$drive_c/${p//\\//}"
}

reg_value() {  # prints the data of value $2 of key $1, nothing when missing
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
entries() {  # uninstall entries of QVSPAR in hive $1 (default HKLM)
  "$wine" reg query "${1:-HKLM}\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" 2>/dev/null |
    tr -d '\r' | grep -c '\\QVSPAR$' || true
}
timed() {  # runs "$@" and sets the variable named $1 to the seconds it took
  local name=$1 start ms
  shift
  start=$(date +%s%N)
  "$@"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  printf -v "$name" '%d.%01d' $(( ms / 1000 )) $(( ms % 1000 / 100 ))
}
install() { "$wine" "$1" /S </dev/null >>"$tmp/setup.log" 2>&1; }

until_true() {  # waits up to $1 s until the command "${@:2}" succeeds
  local seconds=$1
  shift
  for _ in $(seq $(( seconds * 10 ))); do "$@" && return 0; sleep 0.1; done
  return 1
}
"$wine" reg add "$user_key" /v Language /t REG_DWORD /d 1 /f >/dev/null 2>&1
new_setup_win="Z:${new_setup//\//\\}"
old_setup_win="Z:${old_setup//\//\\}"

# ---- 1. The older build; while it runs, neither the upgrade nor the uninstall changes a thing -
install "$old_setup"
[ -f "$program_dir/qvspar.exe" ] || fail "the older build did not install"
old_version=$(reg_value "$entry" DisplayVersion)

(cd "$drive_c" && exec "$wine" 'C:\Program Files\QVSPAR\qvspar.exe' </dev/null >"$tmp/older.log" 2>&1) &
older=$!
pids+=("$older")
# No sensor yet: the program starts in demo mode and says so.
window_named 'Warning!' 120 >/dev/null || window_named 'Start menu' 5 >/dev/null || fail "the older build did not start"
before=$(contents "$program_dir")
run "$new_setup_win /S"
expect_status 3 "the setup while the program runs"
run "\"C:\Program Files\QVSPAR\uninstall.exe\" /S _?=C:\Program Files\QVSPAR"
expect_status 3 "the uninstaller while the program runs"
[ "$(contents "$program_dir")" = "$before" ] || fail "files changed while the program ran"
[ "$(reg_value "$entry" DisplayVersion)" = "$old_version" ] || fail "the entry changed while the program ran"
[ -f "$shortcut" ] || fail "the shortcut went while the program ran"
kill "$older"
until_true 30 sh -c "! kill -0 $older 2>/dev/null" || fail "the older build did not end"
log "with $old_version running, the setup and the uninstaller ended with status 3 and changed nothing"

# ---- 2. The upgrade in place ------------------------------------------------------------------
timed install_seconds install "$new_setup"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries after the upgrade"
[ "$(reg_value "$entry" DisplayVersion)" = "$new_version" ] || fail "the entry is not of $new_version"
[ ! -e "$program_dir/older-build.txt" ] || fail "a file of the older build was left by the upgrade"
[ -f "$program_dir/qvspar.exe" ] && [ -f "$program_dir/platforms/qwindows.dll" ] ||
  fail "the program is not complete after the upgrade"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
for value in DisplayName Publisher DisplayIcon EstimatedSize UninstallString HelpLink; do
  [ -n "$(reg_value "$entry" "$value")" ] || fail "the entry has no $value"
done
[ "$(reg_value "$entry" InstallDate)" = "$(date +%Y%m%d)" ] ||
  [ "$(reg_value "$entry" InstallDate)" = "$(date -d yesterday +%Y%m%d)" ] ||
  fail "the entry's InstallDate is $(reg_value "$entry" InstallDate)"
help=$(reg_value "$entry" HelpLink)
[ -f "$(linux_path "$help")" ] || fail "the help link $help names no installed file"
[ ! -e "$program_dir/data" ] || fail "the installed program has a data folder of its own"
log "upgraded $old_version -> $new_version in place in $install_seconds s; entry: $(reg_value "$entry" DisplayName)" \
    "$(reg_value "$entry" DisplayVersion), $(reg_value "$entry" Publisher)," \
    "$(( $(reg_value "$entry" EstimatedSize) )) KB, icon $(reg_value "$entry" DisplayIcon)"

# ---- 3. The installed program against the simulator ---------------------------------------
"$sim" --ports-folder "$WINEPREFIX/dosdevices" --link-name com1 --com 1 --state-dir "$tmp/sim" \
  </dev/null >"$tmp/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$tmp/sim/ready" ] && break; sleep 0.1; done

commands() { grep -cx "$1" "$tmp/sim/log" || true; }
more_than() { [ "$(commands "$1")" -gt "$2" ]; }  # more commands $1 than $2 were received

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

# ---- 4. An upgrade into another folder moves the installation -------------------------------
other='C:\Sensor Tools\QVSPAR'
other_dir=$(linux_path "$other")
run "$new_setup_win /S /D=$other"
expect_status 0 "the setup into another folder"
[ ! -e "$program_dir" ] || fail "the copy in Program Files is left after the move"
[ -f "$other_dir/qvspar.exe" ] && [ -f "$other_dir/uninstall.exe" ] || fail "nothing installed in $other"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries after the move"
[ "$(reg_value "$entry" InstallLocation)" = "$other" ] || fail "the entry names $(reg_value "$entry" InstallLocation)"
[ -f "$shortcut" ] || fail "no shortcut after the move"
grep -qa 'Sensor Tools' "$shortcut" || fail "the shortcut does not start the moved program"
log "upgraded into $other: the copy in Program Files is gone, one entry names the new folder"

# ---- 5. A stray uninstaller and a downgrade change nothing of the installation -------------
mkdir -p "$drive_c/Stray"
cp "$other_dir/uninstall.exe" "$drive_c/Stray/"
before=$(contents "$other_dir")
run 'C:\Stray\uninstall.exe /S _?=C:\Stray'
expect_status 0 "the stray uninstaller"
[ "$(entries)" = 1 ] && [ -f "$shortcut" ] || fail "a stray uninstaller removed the installation's entry or shortcut"
run "$old_setup_win /S"
expect_status 4 "the silent downgrade"
[ "$(reg_value "$entry" DisplayVersion)" = "$new_version" ] || fail "the downgrade changed the entry"
[ "$(contents "$other_dir")" = "$before" ] || fail "the installation changed"
log "a stray uninstaller left the entry; a silent downgrade to $old_version ended with status 4"

# ---- 6. Uninstall and what is left ---------------------------------------------------------
quiet_uninstall=$(reg_value "$entry" QuietUninstallString)
uninstall() {
  run "$quiet_uninstall"
  # The uninstaller runs on from a copy of itself; done when the entry is gone.
  no_entry() { [ "$(entries)" = 0 ]; }
  until_true 60 no_entry
}
timed uninstall_seconds uninstall
[ "$(entries)" = 0 ] || fail "the uninstall entry is left"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
gone() { [ ! -e "$other_dir" ]; }
until_true 30 gone || fail "program files are left: $(cd "$other_dir" && find . | head -5 | tr '\n' ' ')"
[ -f "$recording" ] || fail "the uninstaller took the user's recording"
[ -n "$(reg_value "$user_key" Language)" ] || fail "the uninstaller took the user's settings"
log "uninstalled in $uninstall_seconds s: no program file, shortcut or entry left; the recording and the settings stay"

# ---- 7. Per user: the user's own program folder, shortcut and registry hive -------------------
run "$new_setup_win /S /CURRENTUSER"
expect_status 0 "the per-user setup"
user_dir=$drive_c/users/${USER:-$(id -un)}/AppData/Local/Programs/QVSPAR
user_shortcut=$drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/QVSPAR.lnk
user_entry=HKCU${entry#HKLM}
[ -f "$user_dir/qvspar.exe" ] || fail "the per-user setup did not install into the user's program folder"
[ "$(entries HKCU)" = 1 ] && [ "$(entries HKLM)" = 0 ] || fail "per user: $(entries HKCU) entries of the user, $(entries HKLM) of the machine"
[ -f "$user_shortcut" ] && [ ! -e "$shortcut" ] || fail "per user: the shortcut is not the user's"
[ ! -e "$program_dir" ] || fail "per user: something was installed in Program Files"
run "$(reg_value "$user_entry" QuietUninstallString)"
no_user_entry() { [ "$(entries HKCU)" = 0 ]; }
until_true 60 no_user_entry || fail "per user: the entry is left"
user_gone() { [ ! -e "$user_dir" ]; }
until_true 30 user_gone || fail "per user: program files are left"
[ ! -e "$user_shortcut" ] || fail "per user: the shortcut is left"
log "installed per user into AppData\\Local\\Programs\\QVSPAR with the entry under HKCU, and uninstalled"

# ---- 8. Interactive, in German, with keys -------------------------------------------------
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
at_least() { [ "$(windows_named "$2")" -ge "$1" ]; }  # at least $1 windows titled $2
first_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
german() { LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$@"; }
(german "$wine" "$new_setup_win" </dev/null >>"$tmp/setup.log" 2>&1) &
pids+=($!)
setup_title="^Installation von QVSPAR $new_version"
until_true 60 at_least 1 "$setup_title" || fail "no German setup window"
setup_window=$(first_named "$setup_title")
press "$setup_window" Return  # welcome: Weiter
sleep 1
press "$setup_window" alt+n   # Nur ich
press "$setup_window" Return  # Weiter
sleep 1
press "$setup_window" Return  # the folder: Installieren
has_user_entry() { [ "$(entries HKCU)" = 1 ]; }
until_true 60 has_user_entry || fail "the interactive setup did not install per user"
sleep 2
press "$setup_window" Return  # the finish page: Fertigstellen, "QVSPAR starten" ticked
window_named 'Start menu' 60 >/dev/null || fail "the finish page did not start the program"

(german "$wine" 'C:\users\'"${USER:-$(id -un)}"'\AppData\Local\Programs\QVSPAR\uninstall.exe' \
  </dev/null >>"$tmp/setup.log" 2>&1) &
pids+=($!)
uninstall_title="^Deinstallation von QVSPAR $new_version"
until_true 60 at_least 1 "$uninstall_title" || fail "no German uninstaller window"
press "$(first_named "$uninstall_title")" Return  # Deinstallieren
# The program still runs: a second window of that title asks to close it.
until_true 30 at_least 2 "$uninstall_title" || fail "the uninstaller did not ask to close the program"
[ -f "$user_dir/qvspar.exe" ] || fail "the uninstaller removed files while the program ran"
# The program that the finish page started ends: its process, found by its path and by this
# run's prefix (other runs may have one of the same path).
finished_program=
for pid in $(pgrep -f -- 'AppData.Local.Programs.QVSPAR.qvspar.exe' || true); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && finished_program=$pid
done
[ -n "$finished_program" ] || fail "no process of the program the finish page started"
kill "$finished_program"
program_gone() { ! xdotool search --onlyvisible --name '^Start menu$' >/dev/null 2>&1; }
until_true 30 program_gone || fail "the program did not end"
sleep 1
# The box is the smaller of the two windows.
box=$(for id in $(xdotool search --onlyvisible --name "$uninstall_title"); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$((WIDTH * HEIGHT)) $id"
done | sort -n | head -1 | cut -d' ' -f2)
press "$box" alt+w  # Wiederholen
until_true 60 user_gone || fail "the interactive uninstall left program files"
log "interactively in German: welcome, per user, finish page started the program; the uninstaller asked to close it and then removed it"
log "setup $(du -h "$new_setup" | cut -f1) ($(stat -c %s "$new_setup") bytes); install $install_seconds s, uninstall $uninstall_seconds s under wine"
