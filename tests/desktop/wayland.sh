#!/usr/bin/env bash
# Plays the real game as a native Wayland client of a compositor: weston as
# a window of an X server of its own, so that xdotool can click and type into
# it; sway on an output of its own in memory, read by grim and driven by its
# own commands and wtype. Under weston, which frames no windows, the game
# draws its own title bars: no maximise, close, drag, and greyed on the window
# without the keyboard. Under sway, which offers to frame windows, the game
# asks it to and draws none. Under both: the windows' fixed sizes as the
# client asks for them, SHUFFLE, a spin, a held Enter on the winning move,
# the menus, every dialog, and no maximise asked. Wayland lets no window
# place itself, so where the compositor puts the main window is found on the
# screen.
# Usage: wayland.sh weston|sway path/to/torvix path/to/torvix_board path/to/virtual_pointer
set -euo pipefail

compositor=$1
game=$(realpath "$2")
board_tool=$(realpath "$3")
pointer_tool=$(realpath "$4")
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
require_tools Xvfb xdotool xdpyinfo import convert od "$compositor"

x_session "" "$@"
start_"$compositor" x11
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
# The line of the wire log where that toplevel was made. A closed window's
# object names are given to the next ones, so what the log says of a window
# is read from there on.
made_at() {
    grep -n -- "-> xdg_surface[@#][0-9]*\.get_toplevel(new id $(toplevel "$1"))\$" "$wire" | tail -n1 | cut -d: -f1
}
since_made() { tail -n "+$(made_at "$1")" "$wire"; }
closed() { since_made "$1" | grep -q -- "-> $(toplevel "$1")\.destroy()"; }
# The last value the client sent with one request of an object, from line
# $3 of the wire log on (from the start if not given).
sent() { tail -n "+${3:-1}" "$wire" | sed -n "s/.*-> $1\.$2(\(.*\))\$/\1/p" | tail -n1; }
sent_is() { [ "$(sent "$1" "$2" "${4:-1}")" = "$3" ]; }

# Whether the compositor offered to frame windows: the xdg-decoration global
# in the list it sent the client.
offers_frames() { grep -q 'global([0-9]*, "zxdg_decoration_manager_v1",' "$wire"; }

# The compositor frames the window titled $1: the client asked for a
# decoration of its toplevel, never for one it draws itself, and the
# compositor answered that it draws it (mode 2, server side). Qt leaves the
# mode to the compositor (unset_mode), which sway answers with its own.
framed_by_compositor() {
    local title=$1 surface decoration
    surface=$(toplevel "$title")
    decoration=$(since_made "$title" | sed -n "s/.*-> zxdg_decoration_manager_v1[@#][0-9]*\.get_toplevel_decoration(new id \(zxdg_toplevel_decoration_v1[@#][0-9]*\), $surface)\$/\1/p")
    [ -n "$decoration" ] || fail "$title asked for no decoration: $(since_made "$title" | grep -- "-> $surface\." | head -n 3)"
    ! since_made "$title" | grep -q -- "-> $decoration\.set_mode(1)" || fail "$title asked to draw its own frame"
    wait_for 10 eval 'since_made "$title" | grep -q " $decoration\.configure(2)\$"' ||
        fail "the compositor did not frame $title: $(since_made "$title" | grep "$decoration")"
    echo "   $title: framed by the compositor ($(since_made "$title" | grep -o -- "-> $decoration\.[a-z_]*([0-9]*)" |
        sed 's/.*\.//' | xargs) configure(2))"
}

# A window of fixed size asks for equal minimum and maximum sizes: its
# layout's size and the height of its own title bar, $bar (none where the
# compositor frames it). Its window geometry is its whole surface, so Qt
# drew no frame around it.
fixed_size() {
    local title=$1 width=$2 height=$3 surface at min max xdg
    surface=$(toplevel "$title") at=$(made_at "$title")
    min=$(sent "$surface" set_min_size "$at") max=$(sent "$surface" set_max_size "$at")
    echo "   $title: minimum $min, maximum $max"
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "$title is not of fixed size: minimum ($min), maximum ($max)"
    [ "$min" = "$width, $((height + bar))" ] || fail "$title asks for $min, not $width, $((height + bar))"
    xdg=$(sed -n "${at}s/.*-> \(xdg_surface[@#][0-9]*\)\.get_toplevel(.*/\1/p" "$wire")
    # The geometry follows the first frame, which may come a moment later.
    wait_for 10 sent_is "$xdg" set_window_geometry "0, 0, $min" "$at" ||
        fail "$title's window geometry is ($(sent "$xdg" set_window_geometry "$at")), not its whole surface"
}

step "the game starts as a Wayland client"
wait_for 20 titled Torvix || fail "no Torvix toplevel in the client's wire log: $(grep -v '^\[' "$wire" | head -n 5)"
! grep -q 'Could not find the Qt platform plugin' "$wire" || fail "Qt has no Wayland platform plugin: install qt6-wayland"
[ -z "$(xdotool search --name '^Torvix$')" ] || fail "the game opened an X11 window, not a Wayland one"
framed=no
offers_frames && framed=yes
case $compositor in
weston) [ "$framed" = no ] || fail "weston offers to frame windows: the game's own bar goes untested" ;;
sway) [ "$framed" = yes ] || fail "sway does not offer to frame windows: $(grep -c 'global(' "$wire") globals" ;;
esac
echo "   the compositor offers to frame windows: $framed"
# The window is the title bar (its own, or none where the compositor frames
# it), the menu bar and the 272 x 345 client area below it; how high the
# bars are is the style's, read from the screen below.
main_size=$(sent "$(toplevel Torvix)" set_min_size)
main_height=${main_size#*, }

# Block 0's fill starts at 41, 41 in the client area and is the first pure
# red on the screen, top to bottom and left to right.
find_board() {
    screenshot "$work/shot.png"
    local at
    at=$(convert "$work/shot.png" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk -v w="$(screen_width)" \
            '$1 == 255 && $2 == 0 && $3 == 0 { print (NR - 1) % w, int((NR - 1) / w); exit }')
    [ -n "$at" ] || return 1
    read -r cx cy <<<"$at"
    cx=$((cx - 41)) cy=$((cy - 41))
}
wait_for 20 find_board || fail "the board is nowhere on the screen, which shows" \
    "$(convert "$work/shot.png" -format '%k colours' info:); the compositor said: $(tail -n 20 "$work/$compositor.log")"
solved=$(solved_board)
wait_for 10 board_is "$solved" || fail "the board at start is '$(board)'"
echo "   the client area is at $cx,$cy"

# The colour of one pixel of the last screenshot.
pixel() { convert "$work/shot.png" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$1+$2" info:; }
# Whether a colour "R,G,B" is a grey, as the bar of a window without the
# keyboard is.
greyed() {
    local r g b
    IFS=, read -r r g b <<<"$1"
    [ "$r" = "$g" ] && [ "$g" = "$b" ]
}
# The colour of the main window's bar now, right of its title.
main_bar() {
    screenshot "$work/shot.png"
    pixel $((cx + 150)) $((top + 1))
}
main_bar_greyed() { greyed "$(main_bar)"; }
main_bar_is() { [ "$(main_bar)" = "$1" ]; }

# The top-left corner of the first bar of width $1 on the screen: its top
# row is a run of exactly that many pixels of the bar's colour.
bar_at() {
    screenshot "$work/shot.png"
    local at
    at=$(convert "$work/shot.png" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk -v w="$(screen_width)" -v want="$1" -v colour="$bar_colour" '
            { x = (NR - 1) % w; hit = ($1 "," $2 "," $3) == colour }
            x == 0 { run = 0 }
            hit { run++ }
            !hit || x == w - 1 { if (run == want) { print (hit ? x + 1 : x) - run, int((NR - 1) / w); exit } run = 0 }')
    [ -n "$at" ] || return 1
    read -r bx by <<<"$at"
}

top=$((cy - (main_height - 345)))
menu_colour=$(pixel $((cx + 250)) $((cy - 5)))
if [ "$framed" = yes ]; then
    step "the main window wears the compositor's frame and no bar of the game's own"
    framed_by_compositor Torvix
    # The surface begins with the menu bar; above it is the compositor's
    # title bar, in a colour of its own.
    bar=0 menu=$((main_height - 345))
    echo "   the menu bar is $menu px high"
    [ "$menu" -ge 16 ] && [ "$menu" -le 40 ] || fail "the main window asks for $main_size: more than a menu bar"
    [ "$(pixel $((cx + 250)) $((top + 1)))" = "$menu_colour" ] ||
        fail "the window's top row is $(pixel $((cx + 250)) $((top + 1))), not the menu bar's $menu_colour"
    frame_colour=$(pixel $((cx + 250)) $((top - 5)))
    echo "   the compositor's title bar is $frame_colour"
    [ "$frame_colour" != "$menu_colour" ] && [ "$frame_colour" != "$(pixel 2 2)" ] ||
        fail "no title bar above the window: $frame_colour"
    fixed_size Torvix 272 $((345 + menu))
else
    step "the main window wears the game's own title bar"
    # weston gives a new window the keyboard when it maps it, after its first
    # frame, so the bar may show greyed until the game has drawn it again.
    wait_for 10 not main_bar_greyed || fail "the bar of the window with the keyboard is greyed: $(main_bar)"
    bar_colour=$(pixel $((cx + 150)) $((top + 1)))
    [ "$bar_colour" != "$menu_colour" ] || fail "no title bar above the menu bar: $bar_colour"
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
    # The press asks weston to begin a move, and only the pointer's motion
    # after weston has begun it moves the window: on a busy machine the
    # first motion can reach weston before the game's request. So the
    # pointer goes back and forth by two pixels until the window follows it,
    # and only then on to the end of the drag. A press can also begin no
    # move at all: weston's X11 back end seems to stamp the input it passes
    # on with the time it reads it, so a press read soon after a late double
    # click above may reach the game as a third click of it. So after five
    # seconds without a move the button is let go and, a second later,
    # pressed again, three times at most. A game that never begins a move
    # never gets there.
    # Whether it has moved is read from two pixels, in milliseconds, not
    # from a screenshot, so that a busy machine still nudges often: the
    # board's first red pixel, and the one two up and left of it, which is
    # red once the window has moved back by the nudge.
    px=$((cx + 150)) py=$((top + bar / 2)) nudge=0
    following() {
        local at
        nudge=$((2 - nudge))
        xdotool mousemove $((px + nudge)) $((py + nudge))
        mapfile -t at < <(printf '%s\n' "$((cx + 41)) $((cy + 41))" "$((cx + 39)) $((cy + 39))" | screen_pixels)
        [ "${at[0]}" != 255,0,0 ] || [ "${at[1]}" = 255,0,0 ]
    }
    for press in 1 2 3; do
        xdotool mousemove "$px" "$py" mousedown 1
        wait_for 5 following && break
        xdotool mouseup 1
        [ "$press" -lt 3 ] || fail "dragging the bar did not move the window, pressed three times"
        echo "   press $press began no move; again"
        sleep 1
    done
    xdotool mousemove $((px - 100)) $((py + 50)) sleep 0.3 mousemove $((px - 150)) $((py + 150)) mouseup 1
    # Weston follows the pointer from where the move began, give or take the
    # nudge and a pixel or two of the pointer's own motion.
    near() { [ $(($1 - $2)) -le 4 ] && [ $(($2 - $1)) -le 4 ]; }
    arrived() { find_board && near "$cx" $((${from%,*} - 150)) && near "$cy" $((${from#*,} + 150)); }
    wait_for 10 arrived || fail "a drag by -150,+150 moved the client area from $from to $cx,$cy"
    echo "   dragged from $from to $cx,$cy"
    top=$((cy - bar - menu))
fi

step "SHUFFLE scrambles the board"
scrambled_by_shuffle

step "one tap of Enter and one of Space, with SHUFFLE gone, press nothing"
press Return
sleep 0.2
press space
sleep 0.5
board_is "$now" || fail "a tap changed the board to '$(board)'"

step "a click on btnMoveL(2) spins row 2 left"
# shellcheck disable=SC2086,SC2046 # a board is 64 words, a button's place two
{ want=$(spun L 2 $now); click $(button L 2); }
wait_for 10 board_is "$want" || fail "after L 2 the board is '$(board)', not '$want'"

step "Enter held on the winning move: W I N N E R stays up through the repeats"
"$board_tool" solve <<<"$want" >"$work/clicks" || fail "no solution found for '$want'"
click_moves < <(head -n -1 "$work/clicks")
# A busy game may still be working through the clicks: the keyboard goes to
# the last move's button once the game shows their board, one spin from
# solved.
wait_for "$burst_seconds" board_is "$(but_last_board "$work/clicks")" ||
    fail "the clicks left '$(board)', not '$(but_last_board "$work/clicks")'"
# A middle click on the last move's button gives it the keyboard and presses
# nothing: a button is pressed by the left one alone. (A left one let go
# away from it would do as well, but sway tells a client nothing of a
# pointer its commands move while a button is down.) Then the pointer goes
# out of the way of the blocks' centres, where weston draws it.
# shellcheck disable=SC2046 # a click and a button's place are two words each
click $(button $(tail -n 1 "$work/clicks")) 2
pointer_to $((cx + 5)) $((cy + 340))
key_down Return
sleep 1.5
key_up Return
wait_for 10 titled 'W I N N E R' || fail "the held Enter did not win: board '$(board)'"
fixed_size 'W I N N E R' 312 157
[ "$framed" = no ] || framed_by_compositor 'W I N N E R'
sleep 0.5
! closed 'W I N N E R' || fail "the held Enter closed W I N N E R"
press Return
wait_for 10 closed 'W I N N E R' || fail "a fresh Enter did not close W I N N E R"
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
        press "alt+$1"
        return 0
    fi
    key_down "alt+$1"
    wait_for 10 eval '[ "$(popups)" -gt "$before" ]' || { key_up "alt+$1"; fail "Alt+$1 opened no menu"; }
    sleep 0.2
    key_up "alt+$1"
    sleep 0.2
    [ "$(dismissed)" -eq "$gone" ] || fail "the compositor closed the menu Alt+$1 opened"
    press "$2"
}

step "Give Up (Alt+G, U) puts back the solved board"
shuffle
wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
menu g u
wait_for 10 board_is "$solved" || fail "the board after Give Up is '$(board)'"

step "Reset Best Time (Alt+B, R) writes 9999"
menu b r
# The win wrote best.dat already; a slow game writes the Reset a moment later.
reset_written() { [ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ]; }
wait_for 10 reset_written || fail "best.dat after Reset holds $(best_dat)"

# About closes by its own title bar's close button where it has one, Best
# Time by Enter.
for dialog in "a::About Torvix:216:177:button" "b:s:Best Time:238:124:Return"; do
    IFS=: read -r menu_key item title width height close <<<"$dialog"
    [ "$framed" = no ] || close=Return
    step "the $title dialog opens, fixed in size, in its frame, and $close closes it"
    menu "$menu_key" "$item"
    wait_for 10 titled "$title" || fail "no $title toplevel"
    fixed_size "$title" "$width" "$height"
    if [ "$framed" = yes ]; then
        framed_by_compositor "$title"
    else
        # Its bar is in the colours of the window with the keyboard, and the
        # main window's is greyed meanwhile.
        wait_for 10 bar_at "$width" || fail "no bar of $width px in $bar_colour on the screen"
        echo "   its bar is at $bx,$by"
        wait_for 10 main_bar_greyed || fail "the main window's bar is $(main_bar) while $title has the keyboard"
        echo "   the main window's bar is $(main_bar) meanwhile"
    fi
    if [ "$close" = button ]; then
        click $((bx + width - 13)) $((by + bar / 2))
    else
        press Return
    fi
    wait_for 10 closed "$title" || fail "$close did not close $title"
    [ "$framed" = yes ] || wait_for 10 main_bar_is "$bar_colour" ||
        fail "the main window's bar is $(main_bar), not $bar_colour, with the keyboard back"
done

step "a save that fails is told in a box of fixed size, in the same frame as the other windows"
# A folder where best.dat should be: the save cannot open it, even as root.
rm "$work/play/best.dat"
mkdir "$work/play/best.dat"
boxes() { grep -c -- "-> xdg_toplevel[@#][0-9]*\.set_title(\"Torvix\")\$" "$wire" || true; }
menu b r
wait_for 10 eval '[ "$(boxes)" -ge 2 ]' || fail "no box after a failed Reset: $(cat "$work/game.log")"
box=$(toplevel Torvix)
box_size=$(sent "$box" set_min_size "$(made_at Torvix)")
echo "   the box asks for $box_size"
[ -n "$box_size" ] && [ "$box_size" = "$(sent "$box" set_max_size "$(made_at Torvix)")" ] ||
    fail "the box is not of fixed size: minimum ($box_size), maximum ($(sent "$box" set_max_size "$(made_at Torvix)"))"
if [ "$framed" = yes ]; then
    framed_by_compositor Torvix
else
    wait_for 10 bar_at "${box_size%,*}" || fail "no bar of ${box_size%,*} px in $bar_colour on the screen"
    echo "   its bar is at $bx,$by"
fi
press Return
wait_for 10 closed Torvix || fail "Enter did not close the box"

step "no window ever asked to be maximised"
! grep -- '->' "$wire" | grep -q '\.set_maximized(' || fail "the game asked to be maximised"
if [ "$framed" = no ]; then
    step "no window asked for a frame drawn by the compositor"
    ! grep -- '->' "$wire" | grep -q 'decoration' || fail "the game asked for a decoration: $(grep -- '->.*decoration' "$wire")"
fi

echo "all Wayland checks passed"
