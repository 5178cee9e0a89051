#!/usr/bin/env bash
# Runs a command (the Windows build's ctest, say) in an X server of its own,
# with a fresh Wine prefix and a wine server kept up for the whole command,
# and, where it may (as root), with no network at all; everything stops on
# any exit.
# Usage: wine-session.sh COMMAND...
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && [ -z "${TORVIX_OFFLINE:-}" ]; then
    TORVIX_OFFLINE=1 exec unshare --net -- bash "$0" "$@"
fi
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
# shellcheck source=../wine-lib.sh
. "$(dirname "$0")/../wine-lib.sh"
require_tools Xvfb

x_session "" "$@"
trap 'wine_end; x_session_end' EXIT
started=$SECONDS
wine_prefix "$work/prefix"
# The widget tests' offscreen platform takes its fonts from one folder.
export QT_QPA_FONTDIR='C:\windows\Fonts'
# The tests' scratch folders go in memory where there is a memory file
# system, as on Linux: what they check does not depend on the disk, and the
# best.dat tests that save thousands of times are spared the wait for each
# save to reach it. Wine takes a program's TEMP and TMP from the registry.
if [ -d /dev/shm ]; then
    temp=$(mktemp -d -p /dev/shm torvix-wine.XXXXXX)
    trap 'wine_end; x_session_end; rm -rf "$temp"' EXIT
    player_dir "$temp"
    for name in TEMP TMP; do
        wine_reg_add 'HKCU\Environment' "$name" "$(windows_path "$temp")"
    done
fi
echo "wine-session: a fresh Wine prefix in $((SECONDS - started)) s ($(command wine --version)," \
    "as $(as_player id -un)); running: $*"
"$@"
