# Sourced by the tests that drive the desktop program on a real X server:
#   . xvfb_common.sh BUILD_DIR NAME
# gives $build, a $work folder removed at exit (with the processes named by
# $program, $sim, $wm and $bus stopped), private settings, fail (which keeps
# a screenshot as BUILD_DIR/NAME_failure.png), wait_for, and for the AT-SPI tests
# start_accessibility_bus and walk.
build=$(cd "$1" && pwd)
failure_picture="$build/$2_failure.png"
work=$(mktemp -d)
cleanup() {
  for started in program sim wm bus; do
    [ -n "${!started:-}" ] && kill "${!started}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config"
export XDG_STATE_HOME="$work/state"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
fail() {
  echo "FAIL: $*" >&2
  cat "$work/program.err" >&2 2>/dev/null || true
  import -window root "$failure_picture" 2>/dev/null || true
  exit 1
}
# Waits up to 20 s for a command to succeed.
wait_for() {
  for _ in $(seq 1 200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
# Starts the accessibility bus (AT-SPI) that the program joins, and gives
# walk: accessible_walk.py on the program.
start_accessibility_bus() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
}
walk() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessible_walk.py" OrvexReaderSetup "$@"; }
