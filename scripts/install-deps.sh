#!/usr/bin/env bash
# Installs the Debian packages that Torvix needs and this machine lacks. What
# building and testing need is debian/control's Build-Depends, the test tools
# among them marked <!nocheck>: apt-get build-dep reads them from there, in
# whatever names the machine's release gives them.
# Usage: install-deps.sh play|test|bench|package|roots|check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Apt and dpkg are all that is asked of the system.
# shellcheck source=/dev/null
. /etc/os-release 2>/dev/null || true
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null ||
    [[ " ${ID:-} ${ID_LIKE:-} " != *" debian "* ]]; then
    echo "install-deps.sh: Torvix's scripts install what they need with Debian's apt," \
        "which ${PRETTY_NAME:-this system} does not have: install the packages that" \
        "debian/control's Build-Depends lists by hand" >&2
    exit 1
fi

# Beside the build dependencies: what the game needs at run time (the
# package's Depends and Recommends), and the tools of the other jobs.
play=(fonts-comic-neue qt6-wayland)
# The benchmark's X client and the rival game it is measured against.
bench=(pkg-config libx11-dev sgt-puzzles)
# Fresh roots are mmdebstrap's, made in user namespaces with newuidmap;
# the package is built and checked on them as the archive's builders do,
# with sbuild and autopkgtest; the quick local build is checked by lintian.
roots=(mmdebstrap uidmap)
check=("${roots[@]}" sbuild autopkgtest)
package=(lintian)

profiles=()
case "${1:-}" in
play) profiles=(-P nocheck) extra=("${play[@]}") ;;
test) extra=("${play[@]}") ;;
bench) extra=("${play[@]}" "${bench[@]}") ;;
package) extra=("${package[@]}") ;;
roots) extra=("${roots[@]}") builddeps=no ;;
check) extra=("${check[@]}") builddeps=no ;;
*) echo "usage: $0 play|test|bench|package|roots|check" >&2; exit 2 ;;
esac

missing=()
for pkg in "${extra[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
builddeps_met() {
    [ "${builddeps:-yes}" = no ] ||
        { command -v dpkg-checkbuilddeps >/dev/null &&
            (cd "$root" && dpkg-checkbuilddeps ${profiles[@]+"${profiles[@]}"} 2>/dev/null); }
}
[ ${#missing[@]} -eq 0 ] && builddeps_met && exit 0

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
if ! builddeps_met; then
    echo "Installing the build dependencies in debian/control${profiles[*]:+ (${profiles[*]})}"
    # build-dep brings build-essential, the compiler and make, along.
    "${sudo[@]}" "${apt[@]}" ${profiles[@]+"${profiles[@]}"} build-dep "$root"
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" "${apt[@]}" install "${missing[@]}"
fi
