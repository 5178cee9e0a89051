#!/usr/bin/env bash
# Prints the time, in seconds since 1970, that every date inside Torvix's
# built files takes (their SOURCE_DATE_EPOCH): the one already set, else the
# commit's time, else (a tree from the source tarball, whose files are dated
# the commit's time) the time of CMakeLists.txt.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd -P)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ "$(git -C "$repo" rev-parse --show-toplevel 2>/dev/null)" = "$repo" ]; then
    git -C "$repo" log -1 --format=%ct
else
    stat -c %Y "$repo/CMakeLists.txt"
fi
