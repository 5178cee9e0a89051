#!/usr/bin/env bash
# Builds every test again with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs them there; any report fails the run. The tests
# labelled "files" run none of the game's code and are left to the plain build.
# Usage: test-sanitize.sh [build [TARGETS...] | run [CTEST-OPTIONS...]];
# with neither, both. Build with targets builds only those.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-both}
[ $# -eq 0 ] || shift
if [ "$what" != run ]; then
    cmake -S . -B build-asan -DTORVIX_SANITIZE=address,undefined
    targets=()
    [ "$what" != build ] || [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build build-asan -j "$(nproc)" "${targets[@]}"
fi
if [ "$what" != build ]; then
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build-asan --output-on-failure -LE files "$@"
fi
