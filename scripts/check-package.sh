#!/usr/bin/env bash
# Proves the Debian package on a release: builds it in a fresh root of that
# release, installs it with apt in another fresh root, and there plays the
# installed game under Xvfb and checks that the desktop finds its files.
# Usage: check-package.sh bookworm|trixie
# (Inside the second root it runs itself as: check-package.sh --inside DEB.)
set -euo pipefail
# Bash reads a script as it runs it: the braces make it read this one whole
# first, so a change to the tree during a long run cannot derail it.
{
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
    release=${1:-}
    case "$release" in
    bookworm | trixie) ;;
    *) echo "usage: $0 bookworm|trixie" >&2; exit 2 ;;
    esac
    roots=${TORVIX_ROOTS:-/var/tmp/torvix-roots}
    bash scripts/fresh-root.sh "$release" bash scripts/package.sh
    # The next fresh root replaces this one: keep the package out of it.
    mkdir -p "$roots/packages/$release"
    rm -f "$roots/packages/$release"/*.deb
    cp "$roots/$release"/root/torvix/build-deb/torvix_*_amd64.deb "$roots/packages/$release/"
    deb=$(echo "$roots/packages/$release"/torvix_*_amd64.deb)
    echo "check-package: $deb built; installing it in a fresh $release root"
    bash scripts/fresh-root.sh --copy "$deb" "$release" \
        bash scripts/check-package.sh --inside "$(basename "$deb")"
    exit
fi

deb=./$2
id=io.github.torvix.torvix
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update -q

# As a player would install it, recommended packages and all.
apt install -y -q "$deb"

failures=0
problem() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Before any tool of this check comes in, which could bring a library the
# package forgot to depend on: every library the game links is there.
if ldd /usr/games/torvix | grep 'not found'; then
    problem "the installed game lacks libraries"
fi

version=$(dpkg-query -W -f='${Version}' torvix)
for f in /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/man/man6/torvix.6.gz /usr/share/icons/hicolor/{16x16,32x32,48x48,128x128}/apps/$id.png; do
    [ -s "$f" ] || problem "not installed where the desktop looks: $f"
done
grep -q "<release version=\"$version\"" /usr/share/metainfo/$id.metainfo.xml ||
    problem "the AppStream entry's release is not the package's version $version"
zcat /usr/share/man/man6/torvix.6.gz | grep -q "^\.TH .*\"Torvix $version\"" ||
    problem "the manual page is not of version $version"

# The launcher's command, started as a player's login session would: an
# ordinary user's PATH on Debian has /usr/games in it, root's does not.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/$id.desktop | sed 's/ *%[a-zA-Z]//g')
id -u player >/dev/null 2>&1 || useradd --create-home player
found=$(runuser -l player -c "command -v ${exec_line%% *}" || true)
[ "$found" = /usr/games/torvix ] || problem "the launcher's Exec=$exec_line finds '$found', not /usr/games/torvix"

apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends \
    xvfb xauth xdotool x11-utils imagemagick

. scripts/xvfb-lib.sh
x_session
mkdir -p "$work/play"
chmod 755 "$work"
runuser -l player -c "exec env DISPLAY=$DISPLAY $exec_line" >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 20 shown '^Torvix$' || fail "the installed game's window did not appear"
wid=$(window_id '^Torvix$')
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "the window is up: ${WIDTH}x${HEIGHT} at $X,$Y"
cx=$X
cy=$((Y + HEIGHT - 345))

# The board's 8 x 8 blocks, as one checksum of their pixels.
board() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "192x192+$((cx + 40))+$((cy + 40))" +repage -depth 8 rgb:- | md5sum
}
changes_after() {
    local before=$1
    shift
    "$@"
    wait_for 5 test "$(board)" != "$before"
}
solved=$(board)
changes_after "$solved" xdotool mousemove $((cx + 136)) $((cy + 312)) click 1 ||
    fail "SHUFFLE did not change the board"
shuffled=$(board)
changes_after "$shuffled" xdotool mousemove $((cx + 20)) $((cy + 100)) click 1 ||
    fail "spinning row 2 left did not change the board"
echo "SHUFFLE and a spin changed the board"

[ "$failures" -eq 0 ] || exit 1
echo "check-package: torvix $version installs on $(cat /etc/debian_version), starts from its launcher's command and plays"
exit
}
