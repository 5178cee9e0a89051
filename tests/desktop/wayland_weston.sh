#!/usr/bin/env bash
# Plays the real game as a native Wayland client of weston, which runs as a
# window of an X server of its own so that xdotool can click and type into
# it: the windows' fixed sizes as the client asks for them, the title bar the
# game draws for itself (no maximise, close, drag), SHUFFLE, a spin, a menu
# and the dialogs. Wayland lets no window place itself, so where weston puts
# the main window is found on the screen.
# Usage: wayland_weston.sh path/to/torvix path/to/torvix_board
set -euo pipefail

game=$(realpath "$1")
board_tool=$(realpath "$2")
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
require_tools Xvfb xdotool xdpyinfo import convert od weston

x_session "" "$@"
start_weston x11
# The client's wire log, kept apart from what the game itself says.
wire=$work/wire.log
launch_game bash -c 'WAYLAND_DEBUG=1 exec "$0" 2>"$1"' "$game" "$wire"

# The xdg_toplevel that the client titled $1, as its protocol object name:
# xdg_toplevel@15 in the wire log of Debian 12's libwayland, xdg_toplevel#15
# in Debian 13's.
toplevel() {
    sed -n "s/.*-> \(xdg_toplevel[@#][0-9]*\)\.set_title(\"$1\")\$/\1/p" "$wire" | tail -n1
}
titled() { [ -n "$(toplevel "$1")" ]; }
# The last value the client sent with one request of a toplevel.
sent() { sed -n "s/.*-> $1\.$2(\(.*\))\$/\1/p" "$wire" | tail -n1; }
sent_is() { [ "$(sent "$1" "$2")" = "$3" ]; }

# A window of fixed size asks for equal minimum and maximum sizes: its
# layout's size and the height of its own title bar, $bar. Its window
# geometry is its whole surface, so Qt drew no frame around it.
fixed_size() {
    local title=$1 width=$2 height=$3 surface min max
    surface=$(toplevel "$title")
    min=$(sent "$surface" set_min_size) max=$(sent "$surface" set_max_size)
    echo "   $title: minimum $min, maximum $max"
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "$title is not of fixed size: minimum ($min), maximum ($max)"
    [ "$min" = "$width, $((height + bar))" ] || fail "$title asks for $min, not $width, $((height + bar))"
    local xdg
    xdg=$(sed -n "s/.*-> \(xdg_surface[@#][0-9]*\)\.get_toplevel(new id $surface)\$/\1/p" "$wire")
    # The geometry follows the first frame, which may come a moment later.
    wait_for 10 sent_is "$xdg" set_window_geometry "0, 0, $min" ||
        fail "$title's window geometry is ($(sent "$xdg" set_window_geometry)), not its whole surface"
}

step "the game starts as a Wayland client"
wait_for 20 titled Torvix || fail "no Torvix toplevel in the client's wire log: $(grep -v '^\[' "$wire" | head -n 5)"
! grep -q 'Could not find the Qt platform plugin' "$wire" || fail "Qt has no Wayland platform plugin: install qt6-wayland"
[ -z "$(xdotool search --name '^Torvix$')" ] || fail "the game opened an X11 window, not a Wayland one"
# The window is the title bar, the menu bar and the 272 x 345 client area
# below it; how high the bars are is the style's, read from the screen below.
main_size=$(sent "$(toplevel Torvix)" set_min_size)
main_height=${main_size#*, }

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

# The colour of one pixel of the last screenshot.
pixel() { convert "$work/shot.png" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$1+$2" info:; }
# The top-left corner of the first bar of width $1 on the screen: its top
# row is a run of exactly that many pixels of the bar's colour.
bar_at() {
    import -window root "$work/shot.png"
    local at
    at=$(convert "$work/shot.png" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk -v w="$(xdpyinfo | awk '/dimensions:/ { print $2 + 0 }')" -v want="$1" -v colour="$bar_colour" '
            { x = (NR - 1) % w; hit = ($1 "," $2 "," $3) == colour }
            x == 0 { run = 0 }
            hit { run++ }
            !hit || x == w - 1 { if (run == want) { print (hit ? x + 1 : x) - run, int((NR - 1) / w); exit } run = 0 }')
    [ -n "$at" ] || return 1
    read -r bx by <<<"$at"
}

step "the main window wears the game's own title bar"
top=$((cy - (${main_size#*, } - 345)))
bar_colour=$(pixel $((cx + 150)) $((top + 1)))
[ "$bar_colour" != "$(pixel $((cx + 250)) $((cy - 5)))" ] || fail "no title bar above the menu bar: $bar_colour"
echo "   its colour is $bar_colour"
bar_at 272 || fail "no bar of 272 px in $bar_colour on the screen"
[ "$bx,$by" = "$cx,$top" ] || fail "the bar is at $bx,$by, not at the window's top $cx,$top"
# Its height is the run of its colour down from the window's top, right of
# the title; the menu bar takes the rest above the client area (19 px in
# Qt 6.4 and 6.8, 22 in 6.11).
bar=$(convert "$work/shot.png" -crop "1x$((cy - top))+$((cx + 150))+$top" -depth 8 rgb:- | od -An -v -tu1 -w3 |
    awk -v colour="$bar_colour" '($1 "," $2 "," $3) != colour { exit } { n++ } END { print n + 0 }')
menu=$((main_height - bar - 345))
echo "   the title bar is $bar px high, the menu bar $menu"
[ "$bar" -ge 16 ] && [ "$bar" -le 48 ] && [ "$menu" -ge 16 ] && [ "$menu" -le 40 ] ||
    fail "the main window asks for $main_size: no title bar of its own above a menu bar"
fixed_size Torvix 272 $((345 + menu))

step "a double click on the bar does nothing; dragging it moves the window"
xdotool mousemove $((cx + 150)) $((top + bar / 2)) click --repeat 2 --delay 80 1
sleep 0.5
from=$cx,$cy
find_board && [ "$cx,$cy" = "$from" ] || fail "a double click moved the window from $from to $cx,$cy"
xdotool mousemove $((cx + 150)) $((top + bar / 2)) mousedown 1 mousemove $((cx + 50)) $((top + 100)) \
    sleep 0.3 mousemove $((cx)) $((top + 150 + bar / 2)) mouseup 1
wait_for 10 not eval 'find_board && [ "$cx,$cy" = "$from" ]' || fail "dragging the bar did not move the window"
# Weston follows the pointer from where the move began, give or take a pixel
# or two of the pointer's own motion.
near() { [ $(($1 - $2)) -le 4 ] && [ $(($2 - $1)) -le 4 ]; }
near "$cx" $((${from%,*} - 150)) && near "$cy" $((${from#*,} + 150)) ||
    fail "a drag by -150,+150 moved the client area from $from to $cx,$cy"
echo "   dragged from $from to $cx,$cy"

step "SHUFFLE scrambles the board"
scrambled_by_shuffle

step "one tap of Enter and one of Space, with SHUFFLE gone, press nothing"
xdotool key Return
sleep 0.2
xdotool key space
sleep 0.5
board_is "$now" || fail "a tap changed the board to '$(board)'"

step "a click on btnMoveL(2) spins row 2 left"
# shellcheck disable=SC2086,SC2046 # a board is 64 words, a button's place two
{ want=$(spun L 2 $now); click $(button L 2); }
wait_for 10 board_is "$want" || fail "after L 2 the board is '$(board)', not '$want'"

step "Enter held on the winning move: W I N N E R stays up through the repeats"
"$board_tool" solve <<<"$want" >"$work/clicks" || fail "no solution found for '$want'"
while read -r bank line; do
    # shellcheck disable=SC2046 # a button's place is two words, x and y
    click $(button "$bank" "$line")
done < <(head -n -1 "$work/clicks")
# The mouse goes down on the last move's button, which takes the keyboard,
# and comes up over the board, which presses nothing; then out of the way
# of the blocks' centres, where weston draws the pointer.
# shellcheck disable=SC2046 # a click and a button's place are two words each
xdotool mousemove $(button $(tail -n 1 "$work/clicks")) mousedown 1 mousemove $((cx + 136)) $((cy + 136)) mouseup 1 \
    mousemove $((cx + 5)) $((cy + 340))
xdotool keydown Return
sleep 1.5
xdotool keyup Return
wait_for 10 titled 'W I N N E R' || fail "the held Enter did not win: board '$(board)'"
winner=$(toplevel 'W I N N E R')
sleep 0.5
! grep -q -- "-> $winner\.destroy()" "$wire" || fail "the held Enter closed W I N N E R"
xdotool key Return
wait_for 10 grep -q -- "-> $winner\.destroy()" "$wire" || fail "a fresh Enter did not close W I N N E R"
# Weston fades a closing window out over the board.
wait_for 10 board_is "$solved" || fail "a game started after W I N N E R: '$(board)'"
sleep 0.5
board_is "$solved" || fail "a game started after W I N N E R: '$(board)'"

# A menu command by its access keys, after a click on a block, which does
# nothing but give the main window the keyboard back from a closed dialog.
# An empty second key is a command on the bar itself.
# The menu's keys stay down until its drop-down is up, as a popup in the
# wire log: the compositor closes a popup at once when the keys that opened
# it were let go before its grab came in, which a slow client (a sanitizer
# build on a busy machine) makes happen. Then the item's key.
popups() { grep -c -- '-> xdg_surface[@#][0-9]*\.get_popup(' "$wire" || true; }
dismissed() { grep -c 'xdg_popup[@#][0-9]*\.popup_done()' "$wire" || true; }
menu() {
    click $((cx + 136)) $((cy + 150))
    sleep 0.3
    local before gone
    # shellcheck disable=SC2034 # before is read by the eval below
    before=$(popups) gone=$(dismissed)
    if [ -z "$2" ]; then
        xdotool key "alt+$1"
        return 0
    fi
    xdotool keydown "alt+$1"
    wait_for 10 eval '[ "$(popups)" -gt "$before" ]' || { xdotool keyup "alt+$1"; fail "Alt+$1 opened no menu"; }
    sleep 0.2
    xdotool keyup "alt+$1"
    sleep 0.2
    [ "$(dismissed)" -eq "$gone" ] || fail "the compositor closed the menu Alt+$1 opened"
    xdotool key "$2"
}

step "Give Up (Alt+G, U) puts back the solved board"
shuffle
wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
menu g u
wait_for 10 board_is "$solved" || fail "the board after Give Up is '$(board)'"

step "Reset Best Time (Alt+B, R) writes 9999"
menu b r
wait_for 10 test -e "$work/play/best.dat" || fail "Reset wrote no best.dat"
[ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ] || fail "best.dat after Reset holds $(best_dat)"

# About closes by its title bar's close button, Best Time by Enter.
for dialog in "a::About Torvix:216:177:button" "b:s:Best Time:238:124:Return"; do
    IFS=: read -r menu_key item title width height close <<<"$dialog"
    step "the $title dialog opens, fixed in size, with its own title bar, and $close closes it"
    menu "$menu_key" "$item"
    wait_for 10 titled "$title" || fail "no $title toplevel"
    fixed_size "$title" "$width" "$height"
    surface=$(toplevel "$title")
    wait_for 10 bar_at "$width" || fail "no bar of $width px in $bar_colour on the screen"
    echo "   its bar is at $bx,$by"
    if [ "$close" = button ]; then
        click $((bx + width - 13)) $((by + bar / 2))
    else
        xdotool key Return
    fi
    wait_for 10 grep -q -- "-> $surface\.destroy()" "$wire" || fail "$close did not close $title"
done

step "no window ever asked to be maximised or for a frame drawn by the compositor"
! grep -- '->' "$wire" | grep -q '\.set_maximized(' || fail "the game asked to be maximised"
! grep -- '->' "$wire" | grep -q 'decoration' || fail "the game asked for a decoration: $(grep -- '->.*decoration' "$wire")"

echo "all Wayland checks passed"
