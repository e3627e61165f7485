#!/usr/bin/env bash
# The accessible tree of the desktop program through AT-SPI on a real X
# server: the main window and the interface dialog (which opens when no
# reader answers) have no control without an accessible name.
#   xvfb_accessibility_test.sh BUILD_DIR   (under xvfb-run and dbus-run-session)
set -euo pipefail
. "$(dirname "$0")/xvfb_common.sh" "$1" xvfb_accessibility
start_accessibility_bus
"$build/orvexctl" use --port /dev/orvex-no-such-port >/dev/null
"$build/src/gui/OrvexReaderSetup" 2>"$work/program.err" &
program=$!
wait_for xdotool search --name "^Schnittstelle" || fail "no interface dialog"
walk
echo "every control of the main window and the interface dialog is named"
