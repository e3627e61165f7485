#!/usr/bin/env bash
# The accessible tree of the desktop program through AT-SPI on a real X
# server: the main window and the interface dialog (which opens when no
# reader answers) have no control without an accessible name.
#   xvfb_accessibility_test.sh BUILD_DIR   (under xvfb-run and dbus-run-session)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
  [ -n "${bus:-}" ] && kill "$bus" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
"$build/orvexctl" use --port /dev/orvex-no-such-port >/dev/null
"$build/src/gui/OrvexReaderSetup" 2>"$work/program.err" &
program=$!
for _ in $(seq 1 200); do xdotool search --name "^Schnittstelle" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "^Schnittstelle" >/dev/null || { cat "$work/program.err" >&2; echo "FAIL: no interface dialog" >&2; exit 1; }
/usr/bin/python3 "$here/accessible_walk.py" OrvexReaderSetup
echo "every control of the main window and the interface dialog is named"
