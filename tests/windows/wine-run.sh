#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, with Qt's DLLs and the C++
# runtime on its path: the emulator that ctest runs every cross-built test
# through, inside tests/windows/wine-session.sh.
# Usage: wine-run.sh DLL_DIRS PROGRAM.exe [ARGUMENTS...]   (DLL_DIRS: Linux paths, ':' between)
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
    echo "wine-run.sh: no Wine session: run the tests by bash tests/windows/wine-session.sh ctest ..." >&2
    exit 1
fi
. "$(dirname "$0")/../../scripts/wine-lib.sh"
dirs=$1
shift
path=''
IFS=: read -r -a list <<<"$dirs"
for dir in "${list[@]}"; do
    path+="${path:+;}Z:${dir//\//\\}"
done
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
exec "${as_player[@]}" wine "$@"
