#!/usr/bin/env bash
# Runs the real game in an X server of its own with its accessibility bridge
# on, and lets a screen-reader client read and play it over AT-SPI
# (atspi_probe.py). Run inside a D-Bus session of its own (dbus-run-session).
# Usage: atspi_xvfb.sh path/to/torvix
set -euo pipefail

game=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# Debian's own Python, which has pyatspi, whatever python3 is first on PATH.
python=/usr/bin/python3
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || {
    echo "no D-Bus session: run this under dbus-run-session" >&2
    exit 1
}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run bash scripts/install-deps.sh test" >&2
        exit 1
    }
done
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "pyatspi is missing: run bash scripts/install-deps.sh test" >&2
    exit 1
}

work=$(mktemp -d)
xvfb_pid=''
game_pid=''
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

. "$here/../../scripts/xvfb-lib.sh"
start_xvfb "$work" || exit 1
export LSAN_OPTIONS="suppressions=$here/../e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Qt opens its bridge only when it sees a screen reader running; there is
# none here but the probe.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

mkdir "$work/play"
(cd "$work/play" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 20 shown '^Torvix$' || {
    echo "FAIL: the Torvix window did not appear" >&2
    sed 's/^/game: /' "$work/game.log" >&2
    exit 1
}

"$python" "$here/atspi_probe.py" || {
    sed 's/^/game: /' "$work/game.log" >&2
    exit 1
}
echo "the game reads and plays over AT-SPI"
