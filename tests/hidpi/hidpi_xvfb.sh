#!/usr/bin/env bash
# Runs the real game at twice the pixel density (QT_SCALE_FACTOR=2) in an X
# server of its own and checks the screen: the window and the About box at
# double size, the four quadrants at the scaled block centres, block borders
# two whole device pixels wide with nothing blurred, and the About picture
# enlarged pixel for pixel from the 32-pixel drawing. Then at 125, 150 and
# 175 % (QT_SCALE_FACTOR) with a menu bar of odd and of even height (Qt's
# own font, and a desktop font set as KDE sets it), and at 144 dpi
# (Xft.dpi): every block of the board as wide and high as the others in
# device pixels, and every line, across and down, as wide as the others.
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

# Where the window and its client area are now: a window can still take
# its final size after it first shows, so each look at the board asks again.
locate() {
    wid=$(window_id '^Torvix$')
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    cx=$X
    cy=$((Y + HEIGHT - 690))
}

# The colour of the block at row $1, column $2 of the solved board.
mapfile -t colours < <("$board_tool" colours)
read -r -a codes < <(solved_board)
solved() { echo "${colours[${codes[$1 * 8 + $2]}]}"; }

# Takes a screenshot and reads the client area, once the board is painted.
client=()
at() { echo "${client[$2 * 544 + $1]}"; }
painted() {
    locate
    import -window root "$work/shot.png"
    mapfile -t client < <(pixels 544 690 "$cx" "$cy")
    [ "$(at 104 104)" = "$(solved 0 0)" ]
}
# A sanitizer build on a loaded machine can take many seconds to paint.
wait_for 30 painted || fail "the board was not painted where it belongs: $(at 104 104) at block 0's centre"
background=$(at 2 2)

step "the window is twice 272 pixels wide, the client area twice 345 high"
[ "$WIDTH" -eq 544 ] || fail "window is $WIDTH pixels wide, not 544"
[ "$HEIGHT" -gt 690 ] || fail "window is $HEIGHT pixels high, no room for 690 below the menu bar"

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

# The game again, SCALE times its size, in the desktop's font of POINTS
# ("qt": Qt's own) and in KDE's Breeze Dark if SCHEME is "dark", with
# Xft.dpi at DPI, drawn RATIO times its size in all: restart_game SCALE
# POINTS DPI RATIO [SCHEME]. Points the board helpers at its client area.
restart_game() {
    stop_process "$game_pid"
    wait_for 10 not shown '^Torvix$' || fail "the last game's window stayed"
    x_resources Xft.dpi "$3"
    if [ "$2" != qt ] || [ "${5:-}" = dark ]; then
        kde_settings "$work/config" "${5:-light}" "$([ "$2" = qt ] || echo "DejaVu Sans,$2")"
        QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 XDG_CONFIG_HOME=$work/config QT_SCALE_FACTOR=$1 \
            start_game "$game"
    else
        QT_SCALE_FACTOR=$1 start_game "$game"
    fi
    wid=$(window_id '^Torvix$')
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    cx=$X
    cy=$((Y + HEIGHT - $(awk -v s="$4" 'BEGIN { print int(s * 345 + 0.5) }')))
}
unset QT_SCALE_FACTOR
# The menu bar's height in Qt's own font, and the first desktop font from 8
# points up that gives a menu bar of the other parity (KDE's own platform
# theme, where it is installed, draws menu bars of its own height): from
# the window at scale 2, where the menu bar is a whole device pixel
# whatever its height.
declare -A menu
other=''
for points in qt 8 9 10 11; do
    restart_game 2 "$points" 96 2
    menu[$points]=$((HEIGHT / 2 - 345))
    [ "$points" = qt ] || [ $(((menu[qt] - menu[$points]) % 2)) -eq 0 ] || { other=$points && break; }
done
[ -n "$other" ] || fail "no desktop font from 8 to 11 points gives a menu bar of other parity than ${menu[qt]} px"
echo "   the menu bar is ${menu[qt]} px high in Qt's own font, ${menu[$other]} in $other points"
for case in '1.25 qt' '1.5 qt' '1.75 qt' "1.25 $other" "1.5 $other" "1.75 $other" '1 qt 144' '1.5 qt 96 dark'; do
    read -r scale points dpi scheme <<<"$case"
    step "at ${dpi:-96} dpi and QT_SCALE_FACTOR=$scale, a menu bar ${menu[$points]} px high${scheme:+, $scheme}: the board even"
    ratio=$(awk -v s="$scale" -v d="${dpi:-96}" 'BEGIN { print s * d / 96 }')
    restart_game "$scale" "$points" "${dpi:-96}" "$ratio" "$scheme"
    wait_for 10 board_even "$ratio" x 1 || fail "across row 1: $why"
    across=$lines
    for check in 'x 6' 'y 1' 'y 6'; do
        # shellcheck disable=SC2086 # an axis and a line
        board_even "$ratio" $check || fail "$check: $why"
        [ "$lines" = "$across" ] || fail "lines $lines device pixels wide at $check, $across across row 1"
    done
    echo "   lines$lines, blocks$fills device pixels"
done

# How well the text in a box of the client area reads: the contrast of
# the pixel that stands out the most from the colour most of the box has.
# text_contrast LEFT TOP WIDTH HEIGHT, in pixels of the client area.
text_contrast() {
    awk -v x="$((cx + $1))" -v y="$((cy + $2))" -v w="$3" -v h="$4" \
        'BEGIN { for (j = 0; j < h; j++) for (i = 0; i < w; i++) print x + i, y + j }' | screen_pixels | awk '
        function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function lum(rgb,   p) { split(rgb, p, ","); return 0.2126 * lin(p[1]) + 0.7152 * lin(p[2]) + 0.0722 * lin(p[3]) }
        { n[$0]++ }
        END {
            for (c in n) if (n[c] > most) { most = n[c]; ground = c }
            g = lum(ground)
            for (c in n) { l = lum(c); r = l > g ? (l + 0.05) / (g + 0.05) : (g + 0.05) / (l + 0.05); if (r > best) best = r }
            printf "%.2f %s\n", best, ground
        }'
}
# The four labels below the board, each "name left top width height".
strip_labels=('Time 56 280 49 25' 'time 136 280 81 25' 'Best 56 312 49 25' 'best 136 312 81 25')
# Each reads: "Time" and "Best" at 3:1, as large text needs, on a dark ground.
labels_read() {
    local label name left top across down contrast ground
    for label in "${strip_labels[@]}"; do
        read -r name left top across down <<<"$label"
        read -r contrast ground < <(text_contrast "$left" "$top" "$across" "$down")
        echo "   $name reads at $contrast:1 on $ground $1"
        awk -v c="$contrast" 'BEGIN { exit !(c >= 3) }' || fail "$name reads at $contrast:1 on $ground $1"
    done
}

step "in KDE's Breeze Dark at 96 dpi: a dark window, every label of the strip read from the screen"
restart_game 1 qt 96 1 dark
ground=$(text_contrast 2 2 1 1)
ground=${ground#* }
awk -v g="$ground" 'BEGIN { split(g, p, ","); exit !(p[1] + p[2] + p[3] < 3 * 96) }' ||
    fail "the window's ground is $ground: the desktop's dark scheme did not reach the game"
click $((cx + 136)) $((cy + 312))
wait_for 10 not board_is "$(solved_board)" || fail "SHUFFLE did not start a game"
labels_read "with the keyboard"
board_even 1 x 1 any || fail "across row 1: $why"
step "and with the keyboard in the About box"
xdotool key alt+a
wait_for 10 shown '^About Torvix$' || fail "Alt+A showed no About box"
xdotool windowmove "$(window_id '^About Torvix$')" 0 0
sleep 0.5
labels_read "without the keyboard"
board_even 1 x 1 any || fail "across row 1: $why"

echo "all scale and scheme checks passed"
