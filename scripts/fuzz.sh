#!/usr/bin/env bash
# Builds the fuzz target of best.dat's reader with clang into build-fuzz/ and
# fuzzes it for a minute from the seeds in tests/fuzz/corpus; any finding
# fails the run and leaves its input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=clang++ cmake -S tests/fuzz -B build-fuzz
cmake --build build-fuzz -j "$(nproc)"

# New inputs go to build-fuzz/corpus; the seeds in the repo stay as they are.
mkdir -p build-fuzz/corpus build-fuzz/findings
status=0
build-fuzz/fuzz_besttime -max_total_time=60 -max_len=256 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus tests/fuzz/corpus \
    >build-fuzz/fuzz.log 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 40 build-fuzz/fuzz.log
    echo "fuzz: the reader of best.dat failed; the input is in build-fuzz/findings/" >&2
    exit "$status"
fi
grep -E '^Done [0-9]+ runs' build-fuzz/fuzz.log
