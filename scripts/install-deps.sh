#!/usr/bin/env bash
# Installs the Debian packages that Torvix needs and this machine lacks, by
# the names of its release (Debian 12 "bookworm" or 13 "trixie").
# Usage: install-deps.sh play|test|bench|package|windows
set -euo pipefail

if [ ! -r /etc/os-release ]; then
    echo "install-deps.sh: no /etc/os-release: Torvix's scripts need Debian 12 or 13" >&2
    exit 1
fi
. /etc/os-release
# What differs between the releases: the version of clang whose sanitizer
# and fuzzer runtimes the test command links (the one the `clang` package
# brings in). Qt is qt6-base-dev on both: 6.4 on 12, 6.8 on 13.
case "${ID:-}:${VERSION_ID:-}" in
debian:12) clang_version=14 ;;
debian:13) clang_version=19 ;;
*)
    echo "install-deps.sh: Torvix's scripts know Debian 12 and 13, not ${PRETTY_NAME:-this system}" >&2
    exit 1
    ;;
esac

play=(g++ make cmake pkg-config qt6-base-dev libgl-dev fonts-comic-neue qt6-wayland)
test=(xvfb xauth xdotool x11-utils imagemagick
      clang "libclang-rt-$clang_version-dev" desktop-file-utils appstream groff-base
      dbus-daemon at-spi2-core python3-pyatspi openbox weston)
# The benchmark's X client and the rival game it is measured against.
bench=(xvfb xauth xdotool libx11-dev sgt-puzzles)
# The tools that build the Debian package and check it; its build
# dependencies come from debian/control.
package=(dpkg-dev debhelper lintian)
# The Windows build: the MinGW-w64 compiler, Qt's host tools and source
# (scripts/windows-qt.sh), Wine in an X server for its tests, NSIS for the
# installer, ImageMagick for the icon and icoutils to check it.
windows=(g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev qt6-base-dev nsis imagemagick icoutils
         wine wine64 fonts-wine fonts-comic-neue xvfb xdotool x11-utils)

case "${1:-}" in
play) wanted=("${play[@]}") ;;
test) wanted=("${play[@]}" "${test[@]}") ;;
bench) wanted=("${play[@]}" "${bench[@]}") ;;
package) wanted=("${package[@]}") ;;
windows) wanted=("${windows[@]}") ;;
*) echo "usage: $0 play|test|bench|package|windows" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# The package's own build dependencies are the ones debian/control lists.
root=$(cd "$(dirname "$0")/.." && pwd)
builddeps_met() { [ "$1" != package ] || (cd "$root" && dpkg-checkbuilddeps 2>/dev/null); }
[ ${#missing[@]} -eq 0 ] && builddeps_met "$1" && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "install-deps.sh: packages are missing and sudo is not installed:" \
            "run it as root, or install sudo" >&2
        exit 1
    }
    sudo=(sudo)
fi
# Another apt (an unattended upgrade, say) may hold the lock for a while.
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -q --no-install-recommends)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" "${apt[@]}" update
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" "${apt[@]}" install "${missing[@]}"
fi
builddeps_met "$1" || "${sudo[@]}" "${apt[@]}" build-dep "$root"
