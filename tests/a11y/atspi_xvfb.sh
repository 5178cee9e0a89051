#!/usr/bin/env bash
# Runs the real game in an X server of its own with its accessibility bridge
# on, and lets a screen-reader client read and play it over AT-SPI
# (atspi_probe.py). Run inside a D-Bus session of its own (dbus-run-session).
# Usage: atspi_xvfb.sh path/to/torvix path/to/torvix_board
set -euo pipefail

game=$(realpath "$1")
# The game's rules for the probe, from the tool built from its core.
export TORVIX_BOARD
TORVIX_BOARD=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
# Debian's own Python, which has pyatspi, whatever python3 is first on PATH.
python=/usr/bin/python3
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || {
    echo "no D-Bus session: run this under dbus-run-session" >&2
    exit 1
}
# shellcheck source=../xvfb-lib.sh
. "$here/../xvfb-lib.sh"
require_tools Xvfb xdotool
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "pyatspi is missing: run bash scripts/install-deps.sh test" >&2
    exit 1
}

x_session "" "$@"
# Qt opens its bridge only when it sees a screen reader running; there is
# none here but the probe.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_game "$game"

"$python" "$here/atspi_probe.py" || fail "the screen-reader client could not read or play the game"
echo "the game reads and plays over AT-SPI"
