#!/usr/bin/env bash
# Runs the real game under openbox, a window manager that gives windows a
# title bar, and checks where the main window and two dialogs land: their
# whole frame centred on the screen (within 2 pixels), or, on a screen too
# small for the window, its top-left corner still on the screen.
# Usage: placement_xvfb.sh path/to/torvix WIDTHxHEIGHT
set -euo pipefail

game=$(realpath "$1")
size=$2
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
require_tools Xvfb xdotool xwininfo xprop openbox

x_session "$size" "$@"
start_wm
screen_w=${size%x*} screen_h=${size#*x}

# Waits until the window manager has framed the window and the game has moved
# it where it belongs: the frame stays put for half a second.
settled_frame() {
    local id=$1 last='' now tries=40
    while [ "$tries" -gt 0 ]; do
        now=$(frame_geometry "$id")
        [ "$now" = "$last" ] && { echo "$now"; return 0; }
        last=$now
        sleep 0.5
        tries=$((tries - 1))
    done
    echo "$now"
}

# Checks one axis: centred within 2 pixels when the frame fits on the screen,
# else at the screen's edge.
check_axis() {
    local what=$1 axis=$2 at=$3 length=$4 screen=$5
    if [ "$length" -le "$screen" ]; then
        local off=$((2 * at + length - screen)) # twice the distance from centre
        [ "${off#-}" -le 4 ] || fail "$what: the frame's $axis is $at..$((at + length)), not centred on 0..$screen"
    else
        [ "$at" -eq 0 ] || fail "$what: the frame is taller or wider than the screen and its $axis starts at $at, not 0"
    fi
}

check_window() {
    local what=$1 id=$2 x y w h
    read -r x y w h < <(settled_frame "$id")
    echo "   $what: frame ${w}x$h at $x,$y on a ${size} screen"
    [ "$h" -gt "$(xwininfo -id "$id" | awk '/Height:/ { print $NF }')" ] ||
        fail "$what: openbox gave the window no title bar"
    check_axis "$what" x "$x" "$w" "$screen_w"
    check_axis "$what" y "$y" "$h" "$screen_h"
}

step "the main window"
start_game "$game"
wid=$(window_id '^Torvix$')
check_window "Torvix" "$wid"

for dialog in "a:About Torvix" "b s:Best Time"; do
    keys=${dialog%%:*} title=${dialog#*:}
    step "the $title dialog"
    wait_for 10 timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
    for key in $keys; do
        [ "$key" = "${keys%% *}" ] && key=alt+$key
        xdotool key "$key"
        sleep 0.3
    done
    wait_for 10 shown "^$title\$" || fail "no $title dialog"
    id=$(window_id "^$title\$")
    check_window "$title" "$id"
    wait_for 10 timeout 5 xdotool windowfocus --sync "$id" || fail "could not focus $title"
    xdotool key Return
    wait_for 10 not shown "^$title\$" || fail "Enter did not close $title"
done

echo "all placement checks passed on a $size screen"
