#!/usr/bin/env bash
# Installs what is missing, builds Torvix and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh
ctest --test-dir build --output-on-failure
bash scripts/test-sanitize.sh
bash scripts/fuzz.sh
bash scripts/web.sh
