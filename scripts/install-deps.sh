#!/usr/bin/env bash
# Installs the Debian packages that Torvix needs and this machine lacks. What
# building needs, and the package build's own tests (marked <!nocheck>), is
# debian/control's Build-Depends: apt-get build-dep reads them from there.
# The tools of the rest of the test command are the Depends of the installed
# game's tests in debian/tests/control, which apt-get satisfy installs. Both
# lists are in whatever names the machine's release gives them.
# Usage: install-deps.sh play|test|bench|package|roots|check|windows|web
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=/dev/null
. /etc/os-release 2>/dev/null || true
if ! command -v apt-get >/dev/null || [[ " ${ID:-} ${ID_LIKE:-} " != *" debian "* ]]; then
    echo "install-deps.sh: Torvix's scripts install what they need with Debian's apt, which" \
        "${PRETTY_NAME:-this system} lacks: install what debian/control's Build-Depends lists by hand" >&2
    exit 1
fi

# Beside the build dependencies: what the game needs at run time (the
# package's Depends and Recommends); the benchmark's X client and the rival
# game it is measured against (in an X server, with the test command's
# tools); lintian for the quick package build; and the tools that make fresh
# roots and build and test the package in them.
play=(fonts-comic-neue qt6-wayland)
# The window tests of a KDE desktop and of larger fonts: KDE's platform
# theme, which reads a KDE desktop's settings for Qt (Debian 12's is for
# Qt 5 alone, and there Qt 6 reads them itself), and the face they set.
checks=(fonts-dejavu-core)
[ "${VERSION_ID:-}" = 12 ] || checks+=(plasma-integration)
roots=(mmdebstrap uidmap)
# The Windows build, beside the host's Qt tools and CMake: the MinGW-w64
# compiler, Ninja and the source tools for Qt for Windows
# (scripts/windows-qt.sh), NSIS for the installer, Python for the zip,
# ImageMagick for the icon and icoutils to check it, and Wine in an X server
# for its tests.
windows=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev nsis python3 imagemagick icoutils
         wine wine64 fonts-wine fonts-comic-neue xvfb xauth xdotool x11-utils)
# The web page (scripts/web.sh): Debian's emscripten, the compiler and CMake
# for the board tool the tests ask, the font and picture tools that make the
# page's files, brotli for its sizes, and headless Chromium driven by
# Selenium, with the Python imaging library to read its screenshots; fontTools
# to cut the fonts to the game's characters; Node.js and npm for axe-core and
# Lighthouse, the page's audits. The Debian package's own build needs none of
# them.
web=(emscripten cmake make g++ python3 fonts-comic-neue woff2 imagemagick brotli
     chromium chromium-driver python3-selenium python3-pil fonts-dejavu-core
     python3-fonttools nodejs npm)
case "${1:-}" in
play) profile=(-P nocheck) extra=("${play[@]}") ;;
test) extra=("${play[@]}" "${checks[@]}") tests=yes ;;
bench) extra=("${play[@]}" pkg-config libx11-dev sgt-puzzles) tests=yes ;;
package) extra=(lintian) ;;
roots) extra=("${roots[@]}") profile=(none) ;;
check) extra=("${roots[@]}" sbuild autopkgtest piuparts) profile=(none) ;;
windows) profile=(-P nocheck) extra=("${windows[@]}") ;;
web) extra=("${web[@]}") profile=(none) ;;
*) echo "usage: $0 play|test|bench|package|roots|check|windows|web" >&2; exit 2 ;;
esac

missing=()
for pkg in "${extra[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# A Node.js from outside Debian's archive (NodeSource's, say) conflicts with
# Debian's npm: the web tools run on Debian's own, put back in its place.
downgrade=()
if [[ " ${extra[*]} " == *" npm "* ]] && dpkg-query -W nodejs >/dev/null 2>&1; then
    node_now=$(dpkg-query -W -f='${Version}' nodejs)
    node_debian=$(apt-cache madison nodejs | awk '$NF == "Packages" { print $3; exit }')
    if [ -n "$node_debian" ] && ! apt-cache madison nodejs | awk '{ print $3 }' | grep -qxF "$node_now"; then
        missing+=("nodejs=$node_debian")
        downgrade=(--allow-downgrades)
    fi
fi
builddeps_met() {
    [ "${profile[*]-}" = none ] ||
        (cd "$root" && dpkg-checkbuilddeps ${profile[@]+"${profile[@]}"} 2>/dev/null)
}
# The Depends of every test in debian/tests/control as one list, less the
# package itself (autopkgtest's "@", or its name) and autopkgtest's other
# @-words (@builddeps@ is what build-dep installs), read with dpkg's own
# modules: empty where dpkg-dev is not installed yet.
test_depends() {
    perl -MDpkg::Control::Tests -e1 2>/dev/null || return 0
    (cd "$root" && perl -MDpkg::Control::Tests -MDpkg::Control::Info -MDpkg::Deps -e '
        my %own = map { $_->{Package} => 1 } Dpkg::Control::Info->new("debian/control")->get_packages();
        my $tests = Dpkg::Control::Tests->new;
        $tests->load("debian/tests/control");
        my (%seen, @depends);
        for my $depends (map { split /,/, $_->{Depends} // "" } $tests->get) {
            $depends =~ s/^\s+|\s+$//g;
            next if $depends eq "" or $depends =~ /^@/ or $own{(split /[\s:(\[<]/, $depends)[0]};
            push @depends, $depends unless $seen{$depends}++;
        }
        my $list = join ", ", @depends;
        deps_parse($list) or die "install-deps.sh: debian/tests/control has Depends that dpkg cannot read\n";
        print "$list\n";')
}
testdeps_met() {
    [ -z "${tests:-}" ] || { depends=$(test_depends) && [ -n "$depends" ] &&
        (cd "$root" && dpkg-checkbuilddeps -d "$depends" 2>/dev/null); }
}
[ ${#missing[@]} -eq 0 ] && builddeps_met && testdeps_met && exit 0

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
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -y -q --no-install-recommends)
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update
# build-dep brings build-essential, the compiler and make, along.
builddeps_met || "${apt[@]}" ${profile[@]+"${profile[@]}"} build-dep "$root"
# build-dep has brought dpkg-dev, which reads the tests' list.
testdeps_met || "${apt[@]}" satisfy "$(test_depends)"
[ ${#missing[@]} -eq 0 ] || "${apt[@]}" ${downgrade[@]+"${downgrade[@]}"} install "${missing[@]}"
