#!/usr/bin/env bash
# Plays the real game in an X server of its own: SHUFFLE, spins, Give Up,
# Reset and Exit through the mouse and the menus' access keys, and a whole
# game won by mouse clicks; checks the board's pixels and best.dat's bytes.
# Usage: e2e_xvfb.sh path/to/torvix path/to/torvix_solve
set -euo pipefail

game=$(realpath "$1")
solver=$(realpath "$2")
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"
require_tools Xvfb xdotool import convert od
step() { echo "-- $(date +%T.%N | cut -c1-12) $*"; }

x_session
start_game "$game"
wid=$(window_id '^Torvix$')
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 272 ] || fail "window is $WIDTH pixels wide, not 272"
# The client area is the 272 x 345 below the menu bar.
cx=$X
cy=$((Y + HEIGHT - 345))

# The 64 block centres as colour codes 0..3 (red, blue, green, yellow), or
# the colour itself when it is none of the four.
board() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "272x345+$cx+$cy" +repage -depth 8 "rgb:$work/client.rgb"
    od -An -v -tu1 -w3 "$work/client.rgb" | awk '
        BEGIN { for (n = 0; n < 64; n++) want[(52 + 24 * int(n / 8)) * 272 + 52 + 24 * (n % 8) + 1] = n }
        (NR in want) {
            c = $1 "," $2 "," $3
            code[want[NR]] = c == "255,0,0" ? 0 : c == "0,0,255" ? 1 : c == "0,255,0" ? 2 : c == "255,255,0" ? 3 : c
        }
        END { for (n = 0; n < 64; n++) printf "%s%s", code[n], n < 63 ? " " : "\n" }'
}
board_is() { [ "$(board)" = "$1" ]; }

solved=$(for n in $(seq 0 63); do echo $(((n / 8 < 4 ? 0 : 2) + (n % 8 < 4 ? 0 : 1))); done | xargs)

# The board after one spin of a line, worked out on the codes.
spun() {
    local bank=$1 line=$2 k next
    shift 2
    local -a b=($@) o=($@)
    for k in $(seq 0 7); do
        next=$(((k + 1) % 8))
        case $bank in
        L) o[line * 8 + k]=${b[line * 8 + next]} ;;
        R) o[line * 8 + next]=${b[line * 8 + k]} ;;
        U) o[k * 8 + line]=${b[next * 8 + line]} ;;
        D) o[next * 8 + line]=${b[k * 8 + line]} ;;
        esac
    done
    echo "${o[*]}"
}

# Screen position of a move button's centre, as "x y".
button() {
    local i=$2
    case $1 in
    U) echo $((cx + 52 + 24 * i)) $((cy + 20)) ;;
    D) echo $((cx + 52 + 24 * i)) $((cy + 252)) ;;
    L) echo $((cx + 20)) $((cy + 52 + 24 * i)) ;;
    R) echo $((cx + 252)) $((cy + 52 + 24 * i)) ;;
    esac
}
click() { xdotool mousemove "$1" "$2" click 1; }
shuffle() { click $((cx + 136)) $((cy + 312)); }

# A menu command by its access keys: Alt and the menu's letter, then the
# item's letter once the drop-down is up.
menu() {
    wait_for 10 timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
    xdotool key "alt+$1"
    wait_for 10 popup_open || fail "Alt+$1 opened no menu"
    xdotool key "$2"
    wait_for 10 not popup_open || fail "the menu stayed open after $2"
}
popup_open() { [ "$(xdotool search --onlyvisible --class torvix | wc -l)" -ge 2 ]; }

best_dat() { od -An -tx1 "$work/play/best.dat" | xargs; }

step "start-up shows the four quadrants"
wait_for 10 board_is "$solved" || fail "board at start is '$(board)'"
[ ! -e "$work/play/best.dat" ] || fail "start-up wrote best.dat"

step "SHUFFLE scrambles the board"
shuffle
wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
now=$(board)
for code in 0 1 2 3; do
    count=$(tr ' ' '\n' <<<"$now" | grep -cx "$code")
    [ "$count" -eq 16 ] || fail "after SHUFFLE $count blocks show colour $code: $now"
done

for spin in "L 2" "D 0" "U 3" "R 7"; do
    step "clicking btnMove${spin% *}(${spin#* }) spins that line"
    want=$(spun $spin $now)
    click $(button $spin)
    wait_for 10 board_is "$want" || fail "after $spin the board is '$(board)', not '$want'"
    now=$want
done

step "Give Up (Alt+G, U) puts back the solved board and writes nothing"
menu g u
wait_for 10 board_is "$solved" || fail "board after Give Up is '$(board)'"
[ ! -e "$work/play/best.dat" ] || fail "Give Up wrote best.dat"

step "Reset Best Time (Alt+B, R) writes 9999"
menu b r
wait_for 10 test -e "$work/play/best.dat" || fail "Reset wrote no best.dat"
[ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ] || fail "best.dat after Reset holds $(best_dat)"

step "a game won by mouse clicks shows W I N N E R"
shuffle
wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
now=$(board)
"$solver" <<<"$now" >"$work/clicks" || fail "no solution found for '$now'"
clicks=()
while read -r bank line; do
    clicks+=(mousemove $(button "$bank" "$line") click --delay 0 1)
done <"$work/clicks"
xdotool "${clicks[@]}"
wait_for 20 shown '^W I N N E R$' || fail "no W I N N E R dialog after $(wc -l <"$work/clicks") clicks; board '$(board)'"
winner=$(window_id '^W I N N E R$')
[ "$(best_dat)" != "20 39 39 39 39 20 0d 0a" ] || fail "the win did not lower the best time"
[[ $(best_dat) =~ ^20(\ 3[0-9])+\ 20\ 0d\ 0a$ ]] || fail "best.dat after the win holds $(best_dat)"
won=$(best_dat)

step "Enter presses the winner's OK"
wait_for 10 timeout 5 xdotool windowfocus --sync "$winner" || fail "could not focus W I N N E R"
xdotool key Return
wait_for 10 not shown '^W I N N E R$' || fail "Enter did not close W I N N E R"
# The main window repaints where the dialog was only after it has gone.
wait_for 5 board_is "$solved" || fail "board after the win is '$(board)'"

step "Exit (Alt+G, X) ends the program and leaves best.dat alone"
menu g x
wait_for 10 not kill -0 "$game_pid" || fail "the game is still running after Exit"
status=0
wait "$game_pid" || status=$?
game_pid=''
[ "$status" -eq 0 ] || fail "the game exited with status $status"
[ "$(best_dat)" = "$won" ] || fail "Exit changed best.dat to $(best_dat)"

echo "all end-to-end checks passed"
