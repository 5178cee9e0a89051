#!/usr/bin/env bash
# Installs what is missing, builds Torvix and starts it in the current
# directory, where it keeps best.dat.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root" && bash scripts/install-deps.sh play && bash scripts/build.sh)
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Torvix is built ($root/build/torvix), but there is no display to show it on:" >&2
    echo "run this from a desktop session." >&2
    exit 1
fi
exec "$root/build/torvix"
