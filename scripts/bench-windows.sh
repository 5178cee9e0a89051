#!/usr/bin/env bash
# Measures the Windows build under Wine, beside a bare Qt window cross-built
# the same way and run from the same folder: start-up to the window's map,
# and processor time with the window shown and nothing happening; then the
# installer's and the folder's sizes. Also the idle cost of a focused default
# button in Qt's Vista style, bare and with the game's remedy.
# A benchmark, not a test: it reports missed targets but never fails on them.
# Usage: bench-windows.sh [RUNS]   (start-up rounds, default 11)
set -euo pipefail
{
cd "$(dirname "$0")/.."
runs=${1:-11}
bash scripts/install-deps.sh windows
bash scripts/install-deps.sh bench
qt=$(bash scripts/windows-qt.sh | tail -n1)

# shellcheck source=../tests/xvfb-lib.sh
. tests/xvfb-lib.sh
# shellcheck source=../tests/wine-lib.sh
. tests/wine-lib.sh
x_session "" "$@"
trap 'wine_end; x_session_end' EXIT

echo "Building the Windows game and its yardsticks in Release into build-win-bench/, and the X probe into build-bench/ ..."
if ! { cmake -S . -B build-win-bench -G Ninja -DTORVIX_BENCH=ON \
           -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" &&
       cmake --build build-win-bench --parallel "$(nproc)" --target windows_packages bench_bare_window bench_default_button &&
       cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTORVIX_BENCH=ON &&
       cmake --build build-bench --parallel "$(nproc)" --target bench_startup
     } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-win-bench/CMakeCache.txt)
folder=$PWD/build-win-bench/torvix-$version-win64
probe=$PWD/build-bench/bench/bench_startup

# The yardsticks run from the game's own folder, with its DLLs and plugins.
cp build-win-bench/bench_bare_window.exe build-win-bench/bench_default_button.exe "$folder/"
wine_prefix "$work/prefix"
mkdir -p "$work/run"
chmod 777 "$work/run"
wine_command() { echo "${as_player[*]} $(command -v wine) $folder/$1"; }
export TORVIX_BENCH_SUMMARY="$work/summary"

echo
echo "Torvix for Windows under Wine, $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2);"
echo "$(command wine --version), Qt $(basename "$qt") for Windows; Xvfb on $DISPLAY; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo

"$probe" startup "$runs" 2 "$work/run" torvix="$(wine_command torvix.exe)" bare="$(wine_command bench_bare_window.exe)"
echo

"$probe" cost-header 10
# The game centres itself under the pointer, which rests in the middle of the
# screen. While the pointer is over a window, Wine watches for it to leave
# (Qt asks to be told, by TrackMouseEvent) with a timer of its own, a few
# milliseconds a second; Windows tells of it from its input system instead.
# That is measured once, then the pointer goes to a corner, off every window.
"$probe" cost 10 "$work/run" torvix-pointer-over="$(wine_command torvix.exe)"
xdotool mousemove 1023 767
"$probe" cost 10 "$work/run" torvix="$(wine_command torvix.exe)"
"$probe" cost 10 "$work/run" bare="$(wine_command bench_bare_window.exe)"
for kind in plain focused autodefault both; do
    "$probe" cost 10 "$work/run" "button-$kind=$(wine_command bench_default_button.exe) $kind"
done
"$probe" cost 10 "$work/run" "button-both-steady=$(wine_command bench_default_button.exe) both steady"
echo

setup=build-win-bench/torvix-$version-setup.exe
zip=build-win-bench/torvix-$version-win64.zip
echo "Sizes: installer $(du -b "$setup" | cut -f1) bytes, zip $(du -b "$zip" | cut -f1) bytes," \
    "folder $(du -sb --apparent-size "$folder" | cut -f1) bytes (with the yardsticks: $(du -b "$folder"/bench_*.exe | awk '{ s += $1 } END { print s }') bytes of them)"
echo

awk -v windows=1 -f bench/targets.awk "$TORVIX_BENCH_SUMMARY"
}
