# Judges the benchmark's figures against the game's targets. Reads the
# summary the benchmarks write, a "key value" line a figure, and prints one
# row a target. scripts/bench.sh runs it as is; scripts/bench-windows.sh with
# -v windows=1, for the two targets measured under Wine.
function figure(key) { return (key in v) ? v[key] : "" }
function row(target, value, shown, verdict) {
    printf "  %-50s %-22s %s\n", target, value == "" ? "-" : shown, value == "" ? "not measured" : verdict
}
function judge(met) { return met ? "met" : "MISSED" }
{ v[$1] = $2 }
END {
    print "Targets (ratios are of the medians)"
    s = figure("startup:torvix/bare"); row("start-up <= 1.05 x the bare window", s, sprintf("%.3f", s), judge(s <= 1.05))
    if (!windows) {
        s = figure("phases-cpu:torvix/bare"); row("  the same in processor time, exec() to show()", s, sprintf("%.3f", s), judge(s <= 1.05))
        s = figure("startup:torvix/sgt-sixteen"); row("start-up below sgt-sixteen", s, sprintf("%.3f", s), judge(s < 1))
        s = figure("startup:torvix/older"); row("start-up no later than the older build", s, sprintf("%.3f", s), judge(s <= 1))
        s = figure("memory:torvix/bare"); row("peak memory <= 1.05 x the bare window", s, sprintf("%.3f", s), judge(s <= 1.05))
        s = figure("memory:torvix/sgt-sixteen"); row("peak memory beside sgt-sixteen", s, sprintf("%.3f", s), "reported")
    }
    s = figure("cpu:torvix:Idle"); row("no processor time while Idle (10 s)", s, sprintf("%.3f ms", s), judge(s == 0))
    if (windows)
        exit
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
}
