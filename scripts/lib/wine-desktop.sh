# Sourced by the scripts that run the Windows build under wine. They set $tmp (their private
# folder), $wine, $WINESERVER and WINEPREFIX, and keep the processes they start in the array
# `pids` for their clean-up.

# start_display GEOMETRY: an Xvfb of our own on the first free display from :90, DISPLAY set to
# it, once it answers. It never resets between clients (a reset refuses connections meanwhile).
start_display() {
  local display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 "$1" -nolisten tcp -noreset </dev/null >"$tmp/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=:$display
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

# start_wine_prefix: the wine server first, persistent for the whole run and with its output in
# a file of its own (a server started by a program would inherit, and hold open, the caller's
# pipes); then the prefix, with no COM port but those the caller links. Fails, showing wine's
# output, when the prefix cannot be made.
start_wine_prefix() {
  "$WINESERVER" -p </dev/null >"$tmp/wineserver.log" 2>&1
  "$wine" wineboot -i </dev/null >"$tmp/wineboot.log" 2>&1 || { cat "$tmp/wineboot.log"; return 1; }
  find "$WINEPREFIX/dosdevices" -maxdepth 1 -name 'com*' -exec rm -f {} +
}

# window_named TITLE SECONDS: waits for a shown window titled exactly TITLE; prints its id.
window_named() {
  for _ in $(seq $(( $2 * 10 ))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# press WINDOW KEYS: the keys to WINDOW, focused first, as a person at the keyboard.
press() { xdotool windowfocus --sync "$1" && xdotool key --clearmodifiers "$2"; }
