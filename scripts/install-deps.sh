#!/usr/bin/env bash
# Installs the Debian packages that Torvix needs and this machine lacks.
# Usage: install-deps.sh play|test|bench
set -euo pipefail

play=(g++ make cmake pkg-config qt6-base-dev libgl-dev fonts-comic-neue qt6-wayland)
test=(xvfb xauth xdotool x11-utils imagemagick
      clang libclang-rt-14-dev desktop-file-utils appstream groff-base
      dbus-daemon at-spi2-core python3-pyatspi openbox weston)
# The benchmark's X client and the rival game it is measured against.
bench=(xvfb xauth xdotool libx11-dev sgt-puzzles)

case "${1:-}" in
play) wanted=("${play[@]}") ;;
test) wanted=("${play[@]}" "${test[@]}") ;;
bench) wanted=("${play[@]}" "${bench[@]}") ;;
*) echo "usage: $0 play|test|bench" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
