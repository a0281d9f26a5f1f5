#!/bin/sh
# Runs a probe against the program as a person sees it: on a display of its
# own (Xvfb), with a private session bus and the accessibility bus switched
# on, through which the probe (probe.py beside this file) reads and drives
# the program it starts.  Everything started here runs in a process group of
# its own, and each group is stopped on every way out.
#
#   tests/support/atspi/run_under_atspi.sh [--out DIR] [--timeout S] PROBE [ARGS...]
#
# PROBE is a command; a *.py file runs with Debian's /usr/bin/python3.  It
# gets DISPLAY, DBUS_SESSION_BUS_ADDRESS and ATSPI_OUT (the out folder: the
# logs of the display and the buses, timing.txt, and the probe's own files;
# by default a new /tmp/atspi-out.XXXXXX).  A program it starts gets
# QT_QPA_PLATFORM=xcb (offscreen has no accessibility bridge) and
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.  The probe is stopped after S seconds
# (default 120).  Exit status: the probe's, 124 when it ran out of time, 2
# when the display or a bus did not start.  Packages: scripts/deps.
set -u
out="" timeout=120
while [ $# -gt 0 ]; do
    case "$1" in
    --out) out=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    sed -n '2,/^set -u/{/^#/s/^# \{0,1\}//p}' "$0" >&2
    exit 2
fi
for tool in Xvfb dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher ps xdotool import /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "run_under_atspi: $tool is missing (scripts/deps installs it)" >&2
        exit 2
    fi
done
if [ -z "$out" ]; then out=$(mktemp -d /tmp/atspi-out.XXXXXX); else mkdir -p "$out"; fi
out=$(cd "$out" && pwd)
rt=$(mktemp -d /tmp/atspi-rt.XXXXXX)
chmod 700 "$rt"
t0=$(date +%s%N)
: >"$out/timing.txt"
stamp() { echo "$1 $((($(date +%s%N) - t0) / 1000000)) ms" >>"$out/timing.txt"; }

# The process groups started here, the last first.  A background command of
# this (non-interactive) shell is no group leader, so setsid makes its new
# session without forking: its pid is its group's id.
groups=""
start() {
    setsid "$@" &
    groups="$! $groups"
}
alive() { ps -eo pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { f = 1 } END { exit !f }'; }
stop_group() {
    kill -TERM "-$1" 2>/dev/null || return 0
    i=0
    while [ $i -lt 50 ] && alive "$1"; do sleep 0.1; i=$((i + 1)); done
    kill -KILL "-$1" 2>/dev/null
}
cleanup() {
    trap - EXIT INT TERM HUP
    for g in $groups; do stop_group "$g"; done
    wait
    rm -rf "$rt"
}
trap cleanup EXIT
trap 'exit 143' INT TERM HUP
wait_for() {  # until the command succeeds, 20 s at most
    i=0
    until "$@"; do
        [ $i -ge 200 ] && return 1
        sleep 0.1; i=$((i + 1))
    done
}
fail() { echo "run_under_atspi: $1; see $2" >&2; exit 2; }

# Xvfb takes a free display itself and writes its number once it takes connections.
start Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$rt/display" >"$out/xvfb.log" 2>&1
wait_for test -s "$rt/display" || fail "Xvfb did not start" "$out/xvfb.log"
DISPLAY=":$(head -n 1 "$rt/display")"
stamp xvfb

# A session bus of our own, then the accessibility bus it hands out, switched on.
start dbus-daemon --session --nofork --nopidfile --address="unix:dir=$rt" --print-address=1 \
    >"$rt/bus" 2>"$out/dbus.log"
wait_for test -s "$rt/bus" || fail "the session bus did not start" "$out/dbus.log"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$rt/bus")
XDG_RUNTIME_DIR=$rt
export DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
stamp dbus
start /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$out/at-spi.log" 2>&1
# Asked only once the launcher owns its name, lest the session bus start another.
a11y_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' &&
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            2>/dev/null | grep -q 'unix:'
}
wait_for a11y_up || fail "the accessibility bus did not start" "$out/at-spi.log"
stamp at-spi

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ATSPI_OUT="$out" PYTHONDONTWRITEBYTECODE=1
unset NO_AT_BRIDGE AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY XAUTHORITY
case "$1" in *.py) set -- /usr/bin/python3 "$@" ;; esac
start timeout -k 10 "$timeout" "$@" </dev/null
probe=${groups%% *}
wait "$probe"
rc=$?
stamp probe
[ $rc -eq 124 ] && echo "run_under_atspi: the probe ran out of time (${timeout} s)" >&2
echo "run_under_atspi: out $out" >&2
exit $rc
