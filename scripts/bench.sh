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

awk '
function figure(key) { return (key in v) ? v[key] : "" }
function row(target, value, shown, verdict) {
    printf "  %-50s %-22s %s\n", target, value == "" ? "-" : shown, value == "" ? "not measured" : verdict
}
function judge(met) { return met ? "met" : "MISSED" }
{ v[$1] = $2 }
END {
    print "Targets (ratios are of the medians)"
    s = figure("startup:torvix/bare"); row("start-up <= 1.05 x the bare window", s, sprintf("%.3f", s), judge(s <= 1.05))
    s = figure("phases-cpu:torvix/bare"); row("  the same in processor time, exec() to show()", s, sprintf("%.3f", s), judge(s <= 1.05))
    s = figure("startup:torvix/sgt-sixteen"); row("start-up below sgt-sixteen", s, sprintf("%.3f", s), judge(s < 1))
    s = figure("startup:torvix/older"); row("start-up no later than the older build", s, sprintf("%.3f", s), judge(s <= 1))
    s = figure("memory:torvix/bare"); row("peak memory <= 1.05 x the bare window", s, sprintf("%.3f", s), judge(s <= 1.05))
    s = figure("memory:torvix/sgt-sixteen"); row("peak memory beside sgt-sixteen", s, sprintf("%.3f", s), "reported")
    s = figure("cpu:torvix:Idle"); row("no processor time while Idle (10 s)", s, sprintf("%.3f ms", s), judge(s == 0))
    for (i = 1; i <= 2; ++i) {
        k = i == 1 ? "spin" : "shuffle"; limit = i == 1 ? 1000 : 2000
        m = figure("click:" k ":median"); s = figure("click:" k ":max-cpu"); w = figure("click:" k ":max-wall")
        row(i == 1 ? "a spin with its repaint < 1 ms" : "a SHUFFLE with its repaint < 2 ms", s,
            sprintf("%.2f / %.2f / %.2f ms", m / 1000, s / 1000, w / 1000), judge(m < limit && s < limit))
    }
    s = figure("click:first-shuffle:cpu"); w = figure("click:first-shuffle:wall")
    row("  the first SHUFFLE of a run, labels shown first", s, sprintf("%.2f / %.2f ms", s / 1000, w / 1000),
        judge(s < 2000))
    print "  (click figures: median / maximum in processor time / maximum on the wall clock;"
    print "   the first SHUFFLE: processor time / wall clock)"
}' "$TORVIX_BENCH_SUMMARY"
