#!/usr/bin/env bash
# Plays the real game as a native Wayland client of weston, which runs as a
# window of an X server of its own so that xdotool can click and type into
# it: the windows' fixed sizes as the client asks for them, SHUFFLE, a spin,
# a menu and the dialogs. Wayland lets no window place itself, so where weston
# puts the main window is found on the screen.
# Usage: wayland_weston.sh path/to/torvix
set -euo pipefail

game=$(realpath "$1")
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"
require_tools Xvfb xdotool xdpyinfo import convert od weston
step() { echo "-- $*"; }

x_session
start_weston x11
# The client's wire log, kept apart from what the game itself says.
wire=$work/wire.log
launch_game bash -c 'WAYLAND_DEBUG=1 exec "$0" 2>"$1"' "$game" "$wire"

# The xdg_toplevel that the client titled $1, as its protocol object name.
toplevel() {
    sed -n "s/.*-> \(xdg_toplevel@[0-9]*\)\.set_title(\"$1\")\$/\1/p" "$wire" | tail -n1
}
titled() { [ -n "$(toplevel "$1")" ]; }
# The last value the client sent with one request of a toplevel.
sent() { sed -n "s/.*-> $1\.$2(\(.*\))\$/\1/p" "$wire" | tail -n1; }

# A window of fixed size asks for equal minimum and maximum sizes, and only
# then may the compositor's decoration leave out maximise.
fixed_size() {
    local title=$1 want=$2 surface min max
    surface=$(toplevel "$title")
    min=$(sent "$surface" set_min_size) max=$(sent "$surface" set_max_size)
    echo "   $title: minimum $min, maximum $max"
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "$title is not of fixed size: minimum ($min), maximum ($max)"
    [ -z "$want" ] || [ "$min" = "$want" ] || fail "$title asks for $min, not $want"
}

step "the game starts as a Wayland client"
wait_for 20 titled Torvix || fail "no Torvix toplevel in the client's wire log: $(grep -v '^\[' "$wire" | head -n 5)"
! grep -q 'Could not find the Qt platform plugin' "$wire" || fail "Qt has no Wayland platform plugin: install qt6-wayland"
[ -z "$(xdotool search --name '^Torvix$')" ] || fail "the game opened an X11 window, not a Wayland one"
fixed_size Torvix ''

# Block 0's fill starts at 41, 41 in the client area and is the first pure
# red on the screen, top to bottom and left to right.
find_board() {
    import -window root "$work/shot.png"
    local at
    at=$(convert "$work/shot.png" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk -v w="$(xdpyinfo | awk '/dimensions:/ { print $2 + 0 }')" \
            '$1 == 255 && $2 == 0 && $3 == 0 { print (NR - 1) % w, int((NR - 1) / w); exit }')
    [ -n "$at" ] || return 1
    read -r cx cy <<<"$at"
    cx=$((cx - 41)) cy=$((cy - 41))
}
wait_for 20 find_board || fail "the board is nowhere on the screen"
solved=$(solved_board)
wait_for 10 board_is "$solved" || fail "the board at start is '$(board)'"
echo "   the client area is at $cx,$cy"

step "SHUFFLE scrambles the board"
shuffle
wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
now=$(board)
for code in 0 1 2 3; do
    count=$(tr ' ' '\n' <<<"$now" | grep -cx "$code")
    [ "$count" -eq 16 ] || fail "after SHUFFLE $count blocks show colour $code: $now"
done

step "a click on btnMoveL(2) spins row 2 left"
want=$(spun L 2 $now)
click $(button L 2)
wait_for 10 board_is "$want" || fail "after L 2 the board is '$(board)', not '$want'"

# A menu command by its access keys, after a click on a block, which does
# nothing but give the main window the keyboard back from a closed dialog.
# An empty second key is a command on the bar itself.
menu() {
    click $((cx + 136)) $((cy + 150))
    sleep 0.3
    xdotool key "alt+$1"
    sleep 0.5
    [ -z "$2" ] || xdotool key "$2"
}

step "Give Up (Alt+G, U) puts back the solved board"
menu g u
wait_for 10 board_is "$solved" || fail "the board after Give Up is '$(board)'"

step "Reset Best Time (Alt+B, R) writes 9999"
menu b r
wait_for 10 test -e "$work/play/best.dat" || fail "Reset wrote no best.dat"
[ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ] || fail "best.dat after Reset holds $(best_dat)"

for dialog in "a::About Torvix:216, 177" "b:s:Best Time:238, 124"; do
    IFS=: read -r menu_key item title size <<<"$dialog"
    step "the $title dialog opens, fixed in size, and Enter closes it"
    menu "$menu_key" "$item"
    wait_for 10 titled "$title" || fail "no $title toplevel"
    fixed_size "$title" "$size"
    surface=$(toplevel "$title")
    sleep 0.5
    xdotool key Return
    wait_for 10 grep -q -- "-> $surface\.destroy()" "$wire" || fail "Enter did not close $title"
done

echo "all Wayland checks passed"
