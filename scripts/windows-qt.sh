#!/usr/bin/env bash
# Builds Qt for 64-bit Windows, once, from the source of the Qt that this
# Debian release ships (apt-get source qt6-base), with Debian's MinGW-w64 and
# Debian's own Qt tools of that same version running on the build machine.
# Only what the game needs: Core, Gui, Widgets, Test, the windows platform
# plugin and the Windows styles, as shared libraries (Qt stays replaceable
# under the LGPL).
#
# The result is kept outside the tree, keyed by the Debian version of the
# source, in $TORVIX_QT_WIN_CACHE (default /var/cache/torvix-qt-win when
# root, ~/.cache/torvix-qt-win otherwise)/VERSION, and built again only when
# that version or the recipe below changes. The last line printed is the
# Qt prefix.
#
# The DLLs are the same bytes whoever builds them and wherever: Qt is
# relocatable (no prefix inside), the build folder is mapped away from the
# source paths that assertions carry, and every date (the PE headers' time
# stamps, the resources' times) is that of the Qt source's own
# debian/changelog entry, through SOURCE_DATE_EPOCH.
# Usage: windows-qt.sh
set -euo pipefail
{
repo=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -eq 0 ]; then
    default_cache=/var/cache/torvix-qt-win
    sudo=()
else
    default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/torvix-qt-win
    sudo=(sudo)
fi
cache=${TORVIX_QT_WIN_CACHE:-$default_cache}

# The host tools (moc, rcc, uic) and their CMake packages must be the very
# version the Windows Qt is built from, so the source follows them.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
    echo "windows-qt.sh: qt6-base-dev-tools is not installed (bash scripts/install-deps.sh windows)" >&2
    exit 1
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
prefix=$cache/$version

# Everything that decides what gets built; a change to any of it builds anew.
gxx_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
ld_version=$(x86_64-w64-mingw32-ld --version | head -n1)
# The Debian packages the DLLs are made with, for the Windows folder's notes.
toolchain=$(dpkg-query -W -f='${Package} ${Version}\n' qt6-base-dev-tools g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev)
options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$multiarch/cmake"
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    # The modules the game does not use.
    -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF
    # OpenGL is switched off where it is chosen: off alone, Windows' dynamic
    # OpenGL stays on and the platform plugin fails to build without it.
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF
    # Debian's source leaves out the Wintab headers that tablet input needs.
    -DFEATURE_tabletevent=OFF
    # The pictures are XPM, built into Qt Gui; no image format plugins.
    -DFEATURE_imageformatplugin=OFF
    # Qt's own copies of its third-party libraries, inside Qt's DLLs, rather
    # than whatever the MinGW tree happens to hold (a zlib1.dll, say).
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
)
# The build folder is left out of the paths that __FILE__ gives (Q_CHECK_PTR
# keeps them in a release build); the folder itself is added below.
map_build='-ffile-prefix-map=BUILD=.'
recipe=$(printf '%s\n' "qt6-base $version" "x86_64-w64-mingw32-g++-posix $gxx_version" "$ld_version" \
    "SOURCE_DATE_EPOCH from qt6-base's debian/changelog" "$map_build" "${options[@]}" |
    cat - "$repo/windows/mingw-w64-x86_64.cmake")

# One build at a time in the cache: a second run waits for the first, and
# then finds its Qt ready, rather than deleting it half-built.
mkdir -p "$cache"
exec 8>"$cache/build.lock"
flock -n 8 || {
    echo "windows-qt: waiting for another build of Qt for Windows in $cache" >&2
    flock 8
}

if [ -f "$prefix/torvix-qt-recipe.txt" ] && [ "$(cat "$prefix/torvix-qt-recipe.txt")" = "$recipe" ]; then
    echo "windows-qt: reusing Qt $version for Windows in $prefix"
    echo "$prefix"
    exit 0
fi

# apt-get source needs the archive's source entries; add the ones that
# match this machine's Debian entries when there are none.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $version\$"; then
    list=/etc/apt/sources.list.d/torvix-deb-src
    {
        # One-line entries: the same lines as deb-src.
        grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            grep debian | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
    } | "${sudo[@]}" tee "$list.list" >/dev/null
    # deb822 entries: each Debian stanza again, as deb-src.
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$list.sources" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /debian/ { gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done | "${sudo[@]}" tee "$list.sources" >/dev/null
    echo "windows-qt: added Debian's source entries in $list.list and $list.sources"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -q update
fi

build=$cache/build-$version
rm -rf "$build"
mkdir -p "$build"
cd "$build"
started=$SECONDS
apt-get -q source --only-source "qt6-base=$version"
source=$(find . -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
export LC_ALL=C.UTF-8 TZ=UTC
flags=${map_build/BUILD/$build}

rm -rf "$prefix"
mkdir -p "$prefix"
# Qt's installed toolchain file loads the one it was built with: a copy in
# the prefix keeps the prefix whole wherever the tree moves.
cp "$repo/windows/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
cmake -S "$source" -B qt-build "${options[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build qt-build --parallel "$(nproc)"
# Stripped: the DLLs shrink to a third and carry no symbols a player needs.
cmake --install qt-build --strip

# What the Windows folder ships beside Qt: its licence texts and the exact
# source it was built from.
mkdir -p "$prefix/licenses"
cp "$source"/LICENSES/LGPL-3.0-only.txt "$source"/LICENSES/GPL-3.0-only.txt \
    "$source"/LICENSES/GPL-2.0-only.txt "$prefix/licenses/"
cp "$source/debian/copyright" "$prefix/licenses/debian-copyright.txt"
echo "qt6-base $version" >"$prefix/licenses/source-package.txt"
printf '%s\n' "$toolchain" >"$prefix/licenses/toolchain.txt"

printf '%s\n' "$recipe" >"$prefix/torvix-qt-recipe.txt"
cd /
rm -rf "$build"
echo "windows-qt: built Qt $version for Windows in $((SECONDS - started)) s into $prefix"
echo "$prefix"
}
