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
# shellcheck source=../wine-lib.sh
. "$(dirname "$0")/../wine-lib.sh"
dirs=$1
shift
path=''
IFS=: read -r -a list <<<"$dirs"
for dir in "${list[@]}"; do
    path+="${path:+;}Z:${dir//\//\\}"
done
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
# A Windows program with no console window logs to the debugger, QtTest's
# results included; this sends both to standard output and error, for ctest.
export QT_FORCE_STDERR_LOGGING=1
# Wine keeps the build machine's QT_ variables from Windows programs, which
# would take Linux's settings for theirs, and hands them its WINEQT_ ones as
# QT_ instead: the tests' own (QT_QPA_PLATFORM=offscreen, say) go that way.
for name in $(compgen -e | grep '^QT_'); do
    export "WINE$name=${!name}"
done
exec "${as_player[@]}" wine "$@"
