#!/usr/bin/env bash
# Builds Torvix's web page into build-web/ and runs its browser tests.
#   web.sh          installs what is missing, builds the page's files into
#                   build-web/site/ and torvix-VERSION-web.zip (the same
#                   bytes from the same commit), runs the browser tests and
#                   prints the sizes
#   web.sh build    the same without the tests
#   web.sh bench    builds, then measures the page (bench/web.py) [LOADS]
#   web.sh audit    builds, then runs Lighthouse on the page as a phone and
#                   as a desktop sees it and prints its scores
#   web.sh shots    builds, then takes docs/browser.md's pictures of the page
#                   into docs/ (tests/web/screenshots.py)
#   web.sh serve    serves build-web/site/ on localhost and prints the address
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
# Debian's own Python, whose packages (Selenium, PIL) the tests use, even
# where another python3 comes first on the PATH.
python=/usr/bin/python3

if [ "${1:-}" = serve ]; then
    [ -f "$out/site/index.html" ] || { echo "web.sh: nothing built yet: run bash scripts/web.sh build" >&2; exit 1; }
    port=${PORT:-8000}
    echo "Torvix is at http://127.0.0.1:$port/ (Ctrl+C stops it)"
    exec "$python" -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
fi
case "${1:-}" in
'' | build | bench | audit | shots) ;;
*) echo "usage: $0 [build|serve|audit|bench [LOADS]|shots]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh web
version=$(sed -n 's/^project(Torvix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# emscripten's JavaScript optimiser needs Debian's node modules, which a
# node from elsewhere on the PATH does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
nice -n 10 cmake --build "$out/wasm" -j2
# The board tool the tests ask, built for this machine from the core alone.
mkdir -p "$out/native"
if [ ! -x "$out/native/torvix_board" ] || [ -n "$(find tests/torvix_board.cpp core record -newer "$out/native/torvix_board")" ]; then
    nice -n 10 g++ -std=c++20 -O2 -Icore -Irecord -pthread -o "$out/native/torvix_board" \
        tests/torvix_board.cpp core/modMove.cpp record/BestTime.cpp record/BestFilePosix.cpp
fi
rm -rf "$out/site"
"$python" web/make_site.py . "$out/wasm/web" "$out/site" "$out/native/torvix_board"
zip="$out/torvix-$version-web.zip"
SOURCE_DATE_EPOCH=$(bash scripts/source-date.sh) "$python" scripts/zip-folder.py "$out/site" "$zip" "torvix-$version-web"

# The audits' tools from npm, as their lock files pin them, installed into
# build-web/node/ once and again whenever a lock file changes; run with
# Debian's Node.js, whatever other node comes first on the PATH.
npm_ci() {
    local from=$1 to=$out/node/$2
    if ! cmp -s "$from/package-lock.json" "$to/package-lock.json" || [ ! -d "$to/node_modules" ]; then
        rm -rf "$to"
        mkdir -p "$to"
        cp "$from/package.json" "$from/package-lock.json" "$to/"
        (cd "$to" && PATH=/usr/bin:$PATH npm ci --no-audit --no-fund --loglevel=error)
    fi
}

export TORVIX_SITE="$out/site" TORVIX_BOARD="$out/native/torvix_board"
if [ "${1:-}" = bench ]; then
    exec "$python" bench/web.py "${2:-21}"
fi
if [ "${1:-}" = audit ]; then
    npm_ci tests/web/audit lighthouse
    exec "$python" tests/web/audit.py "$out/node/lighthouse/node_modules/lighthouse/cli/index.js"
fi
if [ "${1:-}" = shots ]; then
    PYTHONPATH=tests/web exec "$python" tests/web/screenshots.py docs
fi
if [ -z "${1:-}" ]; then
    npm_ci tests/web axe
    export TORVIX_AXE="$out/node/axe/node_modules/axe-core/axe.min.js"
    SECONDS=0
    PYTHONPATH=tests/web "$python" tests/web/test_page.py
    echo "browser tests took ${SECONDS} s"
fi

# What a visitor downloads: every file the page and an install load, each as
# a server sends it compressed with brotli.
total=0
printf '%-28s %8s %8s\n' file bytes brotli
for f in "$out"/site/*; do
    size=$(stat -c %s "$f")
    packed=$(brotli -c -q 11 "$f" | wc -c)
    total=$((total + packed))
    printf '%-28s %8d %8d\n' "$(basename "$f")" "$size" "$packed"
done
printf '%-28s %8s %8d (%d.%d KB)\n' total '' "$total" $((total / 1000)) $((total % 1000 / 100))
echo "$zip: $(stat -c %s "$zip") bytes"
