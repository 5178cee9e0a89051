#!/usr/bin/env bash
# Installs what is missing, builds Torvix and starts it in the current
# directory, where it keeps best.dat.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root" && bash scripts/install-deps.sh play && bash scripts/build.sh)
exec "$root/build/torvix"
