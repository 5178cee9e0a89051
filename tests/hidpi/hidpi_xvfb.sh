#!/usr/bin/env bash
# Runs the real game at twice the pixel density (QT_SCALE_FACTOR=2) in an X
# server of its own and checks the screen: the window and the About box at
# double size, the four quadrants at the scaled block centres, block borders
# two whole device pixels wide with nothing blurred, and the About picture
# enlarged pixel for pixel from the 32-pixel drawing.
# Usage: hidpi_xvfb.sh path/to/torvix path/to/torvix_board path/to/arrow-32.xpm
set -euo pipefail

game=$(realpath "$1")
board_tool=$(realpath "$2")
picture=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../xvfb-lib.sh
. "$here/../xvfb-lib.sh"
require_tools Xvfb xdotool import convert compare od

x_session "" "$@"
export QT_SCALE_FACTOR=2

start_game "$game"

# The colours of a width x height area of the screen at x, y, one "r,g,b"
# a pixel, row by row.
pixels() {
    convert "$work/shot.png" -crop "$1x$2+$3+$4" +repage -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk '{ print $1 "," $2 "," $3 }'
}

step "the window is twice 272 pixels wide, the client area twice 345 high"
wid=$(window_id '^Torvix$')
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 544 ] || fail "window is $WIDTH pixels wide, not 544"
[ "$HEIGHT" -gt 690 ] || fail "window is $HEIGHT pixels high, no room for 690 below the menu bar"
cx=$X
cy=$((Y + HEIGHT - 690))

# The colour of the block at row $1, column $2 of the solved board.
mapfile -t colours < <("$board_tool" colours)
read -r -a codes < <(solved_board)
solved() { echo "${colours[${codes[$1 * 8 + $2]}]}"; }

# Takes a screenshot and reads the client area, once the board is painted.
client=()
at() { echo "${client[$2 * 544 + $1]}"; }
painted() {
    import -window root "$work/shot.png"
    mapfile -t client < <(pixels 544 690 "$cx" "$cy")
    [ "$(at 104 104)" = "$(solved 0 0)" ]
}
wait_for 10 painted || fail "the board was not painted where it belongs"
background=$(at 2 2)

step "the four quadrants at the scaled block centres"
for n in $(seq 0 63); do
    row=$((n / 8)) col=$((n % 8))
    got=$(at $((2 * (52 + 24 * col))) $((2 * (52 + 24 * row))))
    [ "$got" = "$(solved $row $col)" ] || fail "block $n shows $got at its centre, not $(solved $row $col)"
done

# What a line of device pixels across the board should show, logical pixel
# by logical pixel from 39 to 233: the ground outside, a border on every
# 24th pixel from 40, and the fill of the block in between.
want_line() {
    local across=$1 logical block
    for logical in $(seq 39 233); do
        if [ "$logical" -lt 40 ] || [ "$logical" -gt 232 ]; then
            echo "$background"
        elif [ $(((logical - 40) % 24)) -eq 0 ]; then
            echo 0,0,0
        else
            block=$(((logical - 40) / 24))
            if [ "$across" = row ]; then solved "$2" "$block"; else solved "$block" "$2"; fi
        fi
    done | sed 'p' # each logical pixel is two device pixels
}

step "block borders two device pixels wide, fills pure up to them"
for line in 1 3 4 6; do
    mid=$((2 * (52 + 24 * line)))
    diff <(want_line row "$line") <(for x in $(seq 78 467); do at "$x" "$mid"; done) >"$work/diff" ||
        fail "across row $line the pixels differ (want < > got): $(head -n 6 "$work/diff" | xargs)"
    diff <(want_line column "$line") <(for y in $(seq 78 467); do at "$mid" "$y"; done) >"$work/diff" ||
        fail "down column $line the pixels differ (want < > got): $(head -n 6 "$work/diff" | xargs)"
done

step "the About box (Alt+A) is twice 216 x 177, its arrow the 32-pixel drawing doubled"
wait_for 10 timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
xdotool key alt+a
wait_for 10 shown '^About Torvix$' || fail "Alt+A showed no About box"
about=$(window_id '^About Torvix$')
eval "$(xdotool getwindowgeometry --shell "$about")"
[ "$WIDTH" -eq 432 ] && [ "$HEIGHT" -eq 354 ] || fail "the About box is ${WIDTH}x$HEIGHT, not 432x354"
# imgTorvix sits at 40, 8 in the box: 80, 16 on screen at factor 2. The
# drawing's transparent ground shows the box's own.
differ=''
sharp() {
    import -window root "$work/shot.png"
    local ground
    ground=$(pixels 1 1 $((X + 2)) $((Y + 2)))
    convert -size 64x64 "xc:rgb($ground)" \( "$picture" -filter point -resize 200% \) -composite "$work/want.png"
    convert "$work/shot.png" -crop "64x64+$((X + 80))+$((Y + 16))" +repage "$work/got.png"
    differ=$(compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1) || true
    # ImageMagick 6 gives the count alone; 7 adds the normalised one, "0 (0)".
    differ=${differ%% *}
    [ "$differ" = 0 ]
}
wait_for 10 sharp || fail "$differ of the picture's 4096 device pixels are not the drawing doubled"

echo "all scale-2 checks passed"
