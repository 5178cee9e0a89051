#!/usr/bin/env bash
# Runs the benchmarks and prints their figures: the game's start-up time and
# memory beside a bare Qt window, sgt-sixteen and an older build of the game
# (commit $TORVIX_BENCH_OLDER, default 6b19f88: the game before its Debian
# package, the shared best.dat and the clean-up), its processor cost while
# idle and during a game, and the time from a click to the repainted board.
# A benchmark, not a test: it reports missed targets but never fails on them.
# Usage: bench.sh [RUNS]   (start-up runs of each program, default 41)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-41}
bash scripts/install-deps.sh bench
rival=/usr/games/sgt-sixteen

# shellcheck source=../tests/xvfb-lib.sh
. tests/xvfb-lib.sh
x_session "" "$@"

echo "Building in Release into build-bench/ ..."
if ! { cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTORVIX_BENCH=ON &&
       cmake --build build-bench -j "$(nproc)" --target torvix bench_bare_window bench_startup bench_phases bench_click
     } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi
bin=$PWD/build-bench

# The older build comes from the same repository, built the same way; only
# its start-up is run.
older=${TORVIX_BENCH_OLDER:-6b19f88}
echo "Building the game as of $older into build-bench/older/ ..."
rm -rf build-bench/older && mkdir -p build-bench/older/src
if ! { git archive "$older" | tar -x -C build-bench/older/src &&
       cmake -S build-bench/older/src -B build-bench/older/build -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build-bench/older/build -j "$(nproc)" --target torvix
     } >"$work/build-older.log" 2>&1; then
    cat "$work/build-older.log" >&2
    exit 1
fi
game=$bin/torvix
bare=$bin/bench/bench_bare_window

# Every program gets the same environment. With no session bus, Qt and GTK
# would each fork a helper to start one; an address that answers nothing at
# once keeps that out of all three start-ups alike.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export TORVIX_BENCH_SUMMARY="$work/summary"
mkdir -p "$work/run"

echo
echo "Torvix benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores:$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2);"
echo "Qt $(pkg-config --modversion Qt6Core), sgt-puzzles $(dpkg-query -W -f='${Version}' sgt-puzzles); Xvfb on $DISPLAY; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo

"$bin/bench/bench_startup" startup "$runs" 2 "$work/run" torvix="$game" bare="$bare" sgt-sixteen="$rival" \
    older="$bin/older/build/torvix"
echo

"$bin/bench/bench_startup" cost-header 10
# SHUFFLE's centre is 136 px from the left of the 272 × 345 client area and
# 33 px above its bottom; its click starts a game that then ticks once a second.
"$bin/bench/bench_startup" cost 10 "$work/run" torvix="$game" 136,33
"$bin/bench/bench_startup" cost 10 "$work/run" bare="$bare"
"$bin/bench/bench_startup" cost 10 "$work/run" sgt-sixteen="$rival"
echo

(cd "$work/run" && "$bin/bench/bench_phases" 31)
echo

(cd "$work/run" && "$bin/bench/bench_click" 5000 1000)
echo

awk -f bench/targets.awk "$TORVIX_BENCH_SUMMARY"
