#!/usr/bin/env bash
# Installs what is missing, builds Torvix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play
bash scripts/build.sh
if [ -x build/torvix ]; then
    exec build/torvix
fi
echo "Built the game core and its tests; the window is not there yet, so there is nothing to start."
