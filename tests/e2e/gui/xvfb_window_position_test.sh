#!/usr/bin/env bash
# The main window's place under a real window manager (openbox on the X
# server xvfb-run provides): ten starts in a row leave it where the user left
# it, and a stored place off every screen comes back onto the screen.
#   xvfb_window_position_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb_common.sh" "$1" xvfb_window_position
store="$XDG_CONFIG_HOME/Qel Applikationen/OrvexReaderSetup.ini"
stored() { sed -n "s/^$1=//p" "$store" | tr -d '\r'; }

openbox --sm-disable >"$work/wm.out" 2>&1 &
wm=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for wm_ready || fail "openbox did not start"

"$build/orvex-readersim" --version-answer 1245 --state "$work/reader.ini" >"$work/sim.out" &
sim=$!
wait_for test -s "$work/sim.out" || fail "simulator did not start"
"$build/orvexctl" use --port "$(head -n1 "$work/sim.out")" >/dev/null

framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = '; }
ended() { ! kill -0 "$program" 2>/dev/null; }

# One start: waits for the identified window, notes its frame's top-left
# corner (as the X server has it), and closes it through the window manager.
frame_position=""
run_once() {
  "$build/src/gui/OrvexReaderSetup" 2>>"$work/program.err" &
  program=$!
  wait_for xdotool search --name "Alder-4" || fail "main window did not identify the reader"
  local window
  window=$(xdotool search --name "Alder-4" | head -n1)
  # The window manager has framed it once it states the frame's extents.
  wait_for framed "$window" || fail "start $run: the window manager did not frame the window"
  # The client's place less the frame's left and top extents. The program
  # corrects its place once it knows its frame, which may come a little
  # after the frame: the place is taken again until it is as expected, for
  # up to 5 s.
  local extents
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  for _ in $(seq 1 50); do
    frame_position=$(LC_ALL=C xwininfo -id "$window" | awk -v e="$extents" '
      BEGIN {split(e, f, " ")}
      /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      END {print x - f[1] "," y - f[3]}')
    "$expected" "$frame_position" && break
    sleep 0.1
  done
  # Closed through the window manager, as a user closes it; a key that came
  # before the window had the focus is sent again. No step waits unbounded.
  for _ in 1 2 3; do
    timeout 10 xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 || true
    wait_for ended && break
  done
  ended || fail "start $run: the program did not end on alt+F4"
  wait "$program" || fail "the program ended with an error"
  program=
}

mkdir -p "$(dirname "$store")"
printf '[Window]\r\nleft=200\r\ntop=150\r\n' >>"$store"
at_stored_place() { [ "$1" = "200,150" ]; }
on_screen() {
  local x=${1%,*} y=${1#*,}
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ "$x" -lt 1280 ] && [ "$y" -lt 1000 ]
}
expected=at_stored_place
for run in $(seq 1 10); do
  run_once
  [ "$frame_position" = "200,150" ] || fail "start $run: frame at $frame_position, expected 200,150"
  [ "$(stored left),$(stored top)" = "200,150" ] ||
    fail "start $run stored $(stored left),$(stored top), expected 200,150"
done
echo "ten starts: frame stays at 200,150"

# Off every screen (the X server's screen is 1280x1024): back onto it.
sed -i 's/^left=.*/left=5000\r/; s/^top=.*/top=-3000\r/' "$store"
run=off-screen
expected=on_screen
run_once
on_screen "$frame_position" ||
  fail "a place off the screen stayed off it: $frame_position"
echo "off-screen place moved to $frame_position"
