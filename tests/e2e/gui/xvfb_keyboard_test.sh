#!/usr/bin/env bash
# The main work with the keyboard alone, watched through AT-SPI on a real X
# server: Alt+K opens the sheet of a simulated serial reader, Ctrl+Tab walks
# every page (none with an unnamed control), a prefix typed on the prefix
# page is programmed with Alt+P, and Alt+S saves the sheet under a name
# without extension, to which the file kind's extension is added.
#   xvfb_keyboard_test.sh BUILD_DIR   (under xvfb-run and dbus-run-session)
set -euo pipefail
. "$(dirname "$0")/xvfb_common.sh" "$1" xvfb_keyboard
start_accessibility_bus

"$build/orvex-readersim" --version-answer 164U --state "$work/reader.ini" >"$work/sim.out" &
sim=$!
wait_for test -s "$work/sim.out" || fail "simulator did not start"
"$build/orvexctl" use --port "$(head -n1 "$work/sim.out")" >/dev/null

"$build/src/gui/OrvexReaderSetup" 2>"$work/program.err" &
program=$!
wait_for xdotool search --name "Elm-4" || fail "main window did not identify the reader"
xdotool windowfocus --sync "$(xdotool search --name "Elm-4" | head -n1)"
xdotool key alt+k  # "&Konfigurieren"
wait_for xdotool search --name "^Programmierung eingeben" || fail "the sheet did not open"
sheet=$(xdotool search --name "^Programmierung eingeben" | head -n1)
sleep 1  # the sheet reads the reader once it is shown
xdotool windowfocus --sync "$sheet"

# Every page, by Ctrl+Tab until the first comes round again.
first=""
pages=0
while :; do
  tab=$(walk --selected-tab | sed -n 's/^tab //p' | head -n1) || fail "unnamed controls on page $tab: $(walk)"
  [ -n "$tab" ] || fail "no page tab selected"
  [ "$tab" = "$first" ] && break
  [ -n "$first" ] || first=$tab
  pages=$((pages + 1))
  [ "$tab" = "Prefix" ] && prefix_seen=1
  [ $pages -le 30 ] || fail "Ctrl+Tab does not come round to the first page"
  xdotool key ctrl+Tab
  sleep 0.3
done
echo "walked $pages pages by Ctrl+Tab, every control named"
[ -n "${prefix_seen:-}" ] || fail "no Prefix page"

# To the prefix page, type two characters, program.
while [ "$(walk --selected-tab | sed -n 's/^tab //p' | head -n1)" != "Prefix" ]; do
  xdotool key ctrl+Tab
  sleep 0.2
done
# The page puts the focus into its input field; Enter adds what was typed.
xdotool type --delay 50 "A"
xdotool key Return
xdotool type --delay 50 "B"
xdotool key Return
sleep 0.3
xdotool key alt+p  # "&Programmieren"
wait_for grep -q '^Prefix=41 42 FF$' "$work/reader.ini" ||
  fail "prefix in the reader: $(grep '^Prefix=' "$work/reader.ini" || echo none)"
echo "prefix programmed by keyboard"

# The message box that reports the result closes with Enter; then save.
wait_for xdotool search --name "^Orvex ReaderSetup$" || true
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$sheet"
xdotool key alt+s  # "&Speichern"
wait_for xdotool search --name "Speichern" || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 "$work/walk1"
xdotool key Return
wait_for test -s "$work/walk1.mkr" || fail "walk1.mkr not saved: $(ls "$work")"
echo "saved as walk1.mkr by keyboard"
