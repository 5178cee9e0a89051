#!/usr/bin/env bash
# Builds Torvix for 64-bit Windows 10 and 11 and tests it under Wine: installs
# what is missing, builds Qt for Windows once (or reuses it), cross-builds the
# game and its tests into build-win/, makes the installer and the zip there,
# and runs every test under Wine in an X server of its own; `windows.sh
# build` does all but the tests.
# Leaves build-win/torvix-VERSION-setup.exe and build-win/torvix-VERSION-win64.zip,
# the same bytes from the same commit.
set -euo pipefail
{
cd "$(dirname "$0")/.."
case "${1:-}" in
'' | build) ;;
*) echo "usage: $0 [build]" >&2; exit 2 ;;
esac
started=$SECONDS
bash scripts/install-deps.sh windows
# ld dates every PE header it writes: the commit's time, not the clock's.
SOURCE_DATE_EPOCH=$(bash scripts/source-date.sh)
export SOURCE_DATE_EPOCH

# Qt for Windows takes the better part of an hour to build on two cores the
# first time; it runs niced, as the machine is shared.
step=$SECONDS
mkdir -p build-win
nice -n 10 bash scripts/windows-qt.sh | tee build-win/qt.log
qt=$(tail -n1 build-win/qt.log)
qt_took=$((SECONDS - step))

step=$SECONDS
# The game sees Qt through build-win/qt, so that the link names Qt's import
# libraries by a path inside the build: ld orders a program's import tables
# by those paths, and build-win/qt sorts the same against the MinGW tree's
# wherever Qt's cache and the tree are. A build made through another path
# is configured afresh.
ln -sfn "$qt" build-win/qt
toolchain=$PWD/build-win/qt/lib/cmake/Qt6/qt.toolchain.cmake
grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" build-win/CMakeCache.txt 2>/dev/null ||
    rm -rf build-win/CMakeCache.txt build-win/CMakeFiles
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain"
cmake --build build-win --parallel "$(nproc)"
cmake --build build-win --target windows_packages | tee build-win/packages.log
build_took=$((SECONDS - step))

step=$SECONDS
[ "${1:-}" = build ] || bash tests/windows/wine-session.sh ctest --test-dir build-win --output-on-failure
tests_took=$((SECONDS - step))

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-win/CMakeCache.txt)
echo
echo "Torvix $version for Windows, with Qt $(basename "$qt") for Windows from $qt:"
echo "  Qt: ${qt_took} s; the game, its tests and packages: ${build_took} s; the tests under Wine: ${tests_took} s;" \
    "$((SECONDS - started)) s in all"
sed -n 's/^-- Windows /  /p' build-win/packages.log
}
