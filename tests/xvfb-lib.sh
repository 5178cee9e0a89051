# shellcheck shell=bash
# Sourced by the shell tests and by the scripts that run the game in an X
# server of their own (the screenshot, the benchmark, the package's check):
# reporting steps and failures, an X server from xvfb-run, starting a window
# manager or a Wayland compositor (weston or sway) and the game, waiting on
# them, reading the board and asking the game's rules of torvix_board, and
# stopping them all on any exit.

xvfb_lib_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# Exits with a clear message when a tool the script needs is not installed.
require_tools() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || {
            echo "$tool is missing: run bash scripts/install-deps.sh test" >&2
            exit 1
        }
    done
}

# Runs a command every tenth of a second until it succeeds, for at most the
# given number of seconds: the X server and the game answer asynchronously.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Whether a process is still running. One that has ended but is not yet
# collected by its parent is not: a game started through Wine's start is
# no child of the test, and where the first process of the machine's
# namespace collects no orphans, as in a fresh root made by mmdebstrap, it
# stays behind as a zombie.
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The state follows the name, which is in parentheses.
    [[ ${stat##*) } != Z* ]]
}

# Asks a child process to end, and kills it if it has not within five
# seconds: a game wedged in a sanitizer report must not hold up the run.
stop_process() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    wait_for 5 not kill -0 "$pid" || kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
}

# Gives the calling script an X server of its own: the first call runs the
# script again, with the arguments it is given (the script's own), under
# xvfb-run, which starts Xvfb on a free display and stops it when the script
# ends; in that run it makes a scratch directory in $work and points Qt at
# the server. On any exit the game, the window manager or compositor are
# stopped and the directory removed. The screen is WIDTHxHEIGHT as $1 gives
# it (1024x768 if empty), at 96 dpi so that one pixel is 15 twips; -noreset
# keeps the server up between clients, which it would otherwise briefly
# refuse. The array xvfb_options, if set, adds options of the server's own.
x_session() {
    local size=${1:-1024x768}
    shift $(($# > 0))
    if [ -z "${TORVIX_XVFB_RUN:-}" ]; then
        require_tools xvfb-run xauth Xvfb
        exec env TORVIX_XVFB_RUN=1 xvfb-run --auto-servernum \
            --server-args="-screen 0 ${size}x24 -dpi 96 -noreset ${xvfb_options[*]-}" bash "$0" "$@"
    fi
    work=$(mktemp -d)
    game_pid=''
    wm_pid=''
    compositor_pid=''
    trap x_session_end EXIT
    trap 'exit 1' INT TERM
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # For a sanitizer build: the X11 platform's own libraries leak a little.
    # Debian builds Qt without frame pointers, so only the slow unwinder
    # follows a leak's stack through Qt to the caller a suppression names.
    export LSAN_OPTIONS="suppressions=$xvfb_lib_dir/e2e/lsan.supp:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

x_session_end() {
    [ -n "$game_pid" ] && stop_process "$game_pid"
    [ -n "$compositor_pid" ] && stop_process "$compositor_pid"
    [ -n "$wm_pid" ] && stop_process "$wm_pid"
    rm -rf "$work"
}

# Starts openbox, a small window manager that frames windows with a title bar
# as the desktops' managers do, and waits until it manages the screen.
start_wm() {
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    wait_for 20 wm_running || fail "openbox did not start: $(cat "$work/wm.log")"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Starts weston and points Qt at it: "x11" as a window filling the X
# server's screen, so that xdotool clicks and keys reach the Wayland clients
# inside it, or "headless" with no screen at all. Pixman draws without a GPU
# (weston 10 names it --use-pixman, later ones --renderer); no
# panel, so the desktop is all screen.
start_weston() {
    local backend=$1 size=1024x768 options=()
    if [ "$backend" = x11 ]; then
        size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
        options=(--use-pixman)
        weston --help 2>&1 | grep -q -- '--renderer' && options=(--renderer=pixman)
    fi
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n' >"$work/weston.ini"
    weston --backend="$backend-backend.so" "${options[@]}" --width="${size%x*}" --height="${size#*x}" \
        --config="$work/weston.ini" --socket=torvix-wayland >"$work/weston.log" 2>&1 &
    compositor_pid=$!
    wait_for 20 test -S "$XDG_RUNTIME_DIR/torvix-wayland" || fail "weston did not start: $(cat "$work/weston.log")"
    export WAYLAND_DISPLAY=torvix-wayland QT_QPA_PLATFORM=wayland
}

# Starts sway and points Qt at it: wlroots' X11 backend shows it as a window
# filling the X server's screen, drawn by pixman without a GPU, so that
# xdotool's clicks and keys reach the Wayland clients inside it. Sway will
# not run as root, so there it runs as nobody, with the runtime folder handed
# over and a copy of the X server's key that nobody may read. No focus
# following the mouse: the keyboard goes where a click or a new window takes
# it, as on weston.
start_sway() {
    local as=() key=${XAUTHORITY:-}
    printf 'xwayland disable\nfocus_follows_mouse no\n' >"$work/sway.conf"
    if [ "$(id -u)" -eq 0 ]; then
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        key=$work/sway.xauth
        xauth extract "$key" "$DISPLAY"
        chmod 711 "$work"
        chown nobody "$key" "$XDG_RUNTIME_DIR"
    fi
    XAUTHORITY=$key WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${as[@]}" sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
    compositor_pid=$!
    # Sway names its socket itself, wayland-1 or the next free one.
    wait_for 20 sway_socket || fail "sway did not start: $(cat "$work/sway.log")"
    export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
}
sway_socket() {
    local path
    for path in "$XDG_RUNTIME_DIR"/wayland-*; do
        [ -S "$path" ] && socket=${path##*/} && return 0
    done
    return 1
}

# Starts a command (the game and its arguments) in a fresh directory of its
# own, $work/play, where the game keeps best.dat. Sets game_pid.
launch_game() {
    mkdir -p "$work/play"
    (cd "$work/play" && exec "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
}

# Starts the game as launch_game does and waits for its window.
start_game() {
    launch_game "$1"
    wait_for 20 shown '^Torvix$' || fail "the Torvix window did not appear"
}

# Reports the step a test begins, with the time it begins.
step() { echo "-- $(date +%T.%N | cut -c1-12) $*"; }

# A failure that lets the run go on to its other checks: counted in
# failures; the run then ends with passed_all.
fault() {
    echo "FAIL: $*" >&2
    failures=$((${failures:-0} + 1))
}
passed_all() { [ "${failures:-0}" -eq 0 ] || exit 1; }

# Ends the run as failed, with what the game said.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${work:-}" ] && [ -s "$work/game.log" ]; then sed 's/^/game: /' "$work/game.log" >&2; fi
    exit 1
}

window_id() { xdotool search --onlyvisible --name "$1" | head -n1; }
shown() { [ -n "$(window_id "$1")" ]; }
not() { ! "$@"; }

# The frame of a window, title bar included, as "x y width height": the
# client's own geometry widened by the _NET_FRAME_EXTENTS its window manager
# set.
frame_geometry() {
    local id=$1 x y w h
    read -r x y w h < <(xwininfo -id "$id" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    local left right top bottom
    IFS=', ' read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    echo $((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))
}

# Points the helpers below at the game's main window $1: sets wid, the
# window's X, Y, WIDTH and HEIGHT as xdotool gives them, and cx, cy, the
# top-left corner of its 272 x 345 client area below the menu bar.
use_window() {
    wid=$1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    cx=$X
    # shellcheck disable=SC2034 # read by board and button
    cy=$((Y + HEIGHT - 345))
}

# The board, read from the screen. The client area's top-left corner is at
# $cx, $cy; the blocks step by 24 pixels from 40. The game's rules come from
# torvix_board, the tool built from its core, whose path is $board_tool.

# The 64 block centres as colour codes 0..3 (red, blue, green, yellow), or
# the colour itself when it is none of the four.
board() { scaled_board 1; }
# The same of a window drawn SCALE times its size at 96 dpi, whose client
# area starts at $cx, $cy all the same: scaled_board SCALE.
scaled_board() {
    local scale=$1
    [ -n "${board_colours:-}" ] || board_colours=$("${board_tool:?}" colours | xargs)
    awk -v s="$scale" -v cx="$cx" -v cy="$cy" 'BEGIN {
            for (n = 0; n < 64; n++) print cx + int(s * (52 + 24 * (n % 8))), cy + int(s * (52 + 24 * int(n / 8)))
        }' | screen_pixels | awk -v colours="$board_colours" '
        BEGIN {
            split(colours, colour, " ")
            for (k = 1; k <= 4; k++) codes[colour[k]] = k - 1
        }
        { printf "%s%s", ($0 in codes ? codes[$0] : $0), NR < 64 ? " " : "\n" }'
}
# The colours of points of the screen, "X Y" a line on standard input, as
# "R,G,B" a line. screen_pixels, built beside the board tool, reads them in
# a few milliseconds; where there is none (the Windows build's tests), they
# are read from a screenshot of the box around them.
screen_pixels() {
    local tool points box
    tool=$(dirname "${board_tool:?}")/screen_pixels
    if [ -f "$board_tool" ] && [ -x "$tool" ]; then
        "$tool"
        return
    fi
    points=$(cat)
    box=$(awk 'NR == 1 { l = r = $1; t = b = $2 }
               { l = $1 < l ? $1 : l; r = $1 > r ? $1 : r; t = $2 < t ? $2 : t; b = $2 > b ? $2 : b }
               END { print r - l + 1 "x" b - t + 1 "+" l "+" t }' <<<"$points")
    import -window root -crop "$box" +repage -depth 8 "rgb:$work/pixels.rgb"
    od -An -v -tu1 -w3 "$work/pixels.rgb" | awk -v box="$box" -v points="$points" '
        BEGIN {
            split(box, b, "[x+]")
            n = split(points, lines, "\n")
            for (i = 1; i <= n; i++) {
                split(lines[i], p, " ")
                at[(p[2] - b[4]) * b[1] + p[1] - b[3] + 1] = i
            }
        }
        (NR in at) { colour[at[NR]] = $1 "," $2 "," $3 }
        END { for (i = 1; i <= n; i++) print colour[i] }'
}
board_is() { [ "$(board)" = "$1" ]; }
# The board once two reads in a row agree: a read made while the window is
# being drawn, which a busy machine draws slowly, may show part of the old
# board and part of the new.
steady_board() {
    local last now tries=20
    last=$(board)
    # A tenth of a second apart, as a read takes only milliseconds.
    while sleep 0.1 && now=$(board) && [ "$now" != "$last" ] && [ $((tries -= 1)) -gt 0 ]; do
        last=$now
    done
    echo "$now"
}

# The solved board's codes.
solved_board() { "$board_tool" solved; }

# The board after one spin: spun BANK LINE CELL... with BANK one of U D L R
# and the 64 cells row by row; prints the 64 cells after the spin.
spun() {
    local bank=$1 line=$2
    shift 2
    "$board_tool" spin "$bank" "$line" <<<"$*"
}

# Clicks SHUFFLE and waits for a scrambled board of 16 blocks of each
# colour; sets now to it. $solved is the solved board.
# shellcheck disable=SC2154 # solved is the calling script's
scrambled_by_shuffle() {
    local code count
    shuffle
    wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
    now=$(steady_board)
    for code in 0 1 2 3; do
        count=$(tr ' ' '\n' <<<"$now" | grep -cx "$code")
        [ "$count" -eq 16 ] || fail "after SHUFFLE $count blocks show colour $code: $now"
    done
}

# Clicks the move button of one spin, spin_by_click BANK LINE, and waits for
# the board that spin makes of $now; sets now to it.
spin_by_click() {
    local want
    # shellcheck disable=SC2086 # a board is 64 words
    want=$(spun "$1" "$2" $now)
    button_at "$1" "$2"
    click "$bx" "$by"
    wait_for 10 board_is "$want" || fail "after $1 $2 the board is '$(board)', not '$want'"
    now=$want
}

# Screen position of a move button's centre, in bx and by: no subshell, as a
# game's few hundred clicks are worked out one by one.
button_at() {
    local i=$2
    case $1 in
    U) bx=$((cx + 52 + 24 * i)) by=$((cy + 20)) ;;
    D) bx=$((cx + 52 + 24 * i)) by=$((cy + 252)) ;;
    L) bx=$((cx + 20)) by=$((cy + 52 + 24 * i)) ;;
    R) bx=$((cx + 252)) by=$((cy + 52 + 24 * i)) ;;
    esac
}
# The same, as "x y".
button() {
    button_at "$1" "$2"
    echo "$bx $by"
}
# The xdotool commands that click the given clicks, one "BANK LINE" a line
# on standard input, into the array clicks.
clicks_of() {
    clicks=()
    local bank line
    while read -r bank line; do
        [ -n "$bank" ] || continue
        button_at "$bank" "$line"
        clicks+=(mousemove "$bx" "$by" click --delay 0 1)
    done
}
click() { xdotool mousemove "$1" "$2" click 1; }

# Gives the keyboard to window $1, and returns once it has it. Under Wine,
# which gives the keys to the window it last saw clicked, the Windows test
# clicks instead.
focus_window() {
    wait_for 10 timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus '$(xdotool getwindowname "$1")'"
}
# The same for the main window, $wid.
focus_main() { focus_window "$wid"; }
# Opens a menu of the main window, $wid, by its access key: Alt and the
# menu's letter; returns once the drop-down is up.
# shellcheck disable=SC2154 # wid is the calling script's
open_menu() {
    focus_main
    windows=$(torvix_windows)
    xdotool key "alt+$1"
    wait_for 10 popup_open || fail "Alt+$1 opened no menu"
}
# A menu command by its access keys: the menu's, then the item's letter.
menu() {
    open_menu "$1"
    xdotool key "$2"
    wait_for 10 not popup_open || fail "the menu stayed open after $2"
}
# A drop-down is one more window of the game's than were up before it.
torvix_windows() { xdotool search --onlyvisible --class torvix | wc -l; }
popup_open() { [ "$(torvix_windows)" -gt "$windows" ]; }
shuffle() { click $((cx + 136)) $((cy + 312)); }

# best.dat's bytes in hexadecimal.
best_dat() { od -An -tx1 "$work/play/best.dat" | xargs; }

# Several copies of the game, told apart by their processes, and their
# wins: for the end-to-end tests on Linux and under Wine.

# A window of the game with the given pid, by its title; empty if none.
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" | head -n1; }
shown_by() { [ -n "$(window_of "$1" "$2")" ]; }

# Points the helpers above at the window of the game with the given pid.
use_game() {
    local id
    id=$(window_of "$1" '^Torvix$')
    [ -n "$id" ] || fail "no window for game $1"
    use_window "$id"
}

# SHUFFLE in the game with the given pid, and the solver's clicks for the
# board it then shows, in $work/clicks-<pid>.
shuffle_game() {
    use_game "$1"
    shuffle
    wait_for 10 not board_is "$solved" || fail "SHUFFLE did not start game $1"
    "$board_tool" solve <<<"$(steady_board)" >"$work/clicks-$1" || fail "no solution found for game $1: '$(board)'"
}

# The board that the solver's clicks in file $1 make but for their last:
# one spin from solved.
but_last_board() {
    local bank line
    read -r bank line < <(tail -n 1 "$1")
    # shellcheck disable=SC2086 # a board is 64 words
    spun "$(tr UDLR DURL <<<"$bank")" "$line" $solved
}

# Makes the solver's clicks in the game with the given pid: all but the
# last ("but-last"), the last ("last") or all of them ("all"). All but the
# last returns once the game shows the board they make, one spin from solved:
# a game still working through a burst of clicks may hold the mouse, and
# under Wine the next clicks, meant for another copy, would go to it.
click_game() {
    use_game "$1"
    local moves want
    case $2 in
    but-last) moves=$(head -n -1 "$work/clicks-$1") ;;
    last) moves=$(tail -n 1 "$work/clicks-$1") ;;
    all) moves=$(cat "$work/clicks-$1") ;;
    esac
    clicks_of <<<"$moves"
    [ "${#clicks[@]}" -eq 0 ] || xdotool "${clicks[@]}"
    if [ "$2" = but-last ]; then
        want=$(but_last_board "$work/clicks-$1")
        wait_for 20 board_is "$want" || fail "game $1 shows '$(board)', not '$want', one spin from solved"
    fi
}

# Waits for the W I N N E R of the game with the given pid and closes it with Enter.
close_winner() {
    wait_for 20 shown_by "$1" '^W I N N E R$' || fail "game $1 showed no W I N N E R; board '$(board)'"
    focus_window "$(window_of "$1" '^W I N N E R$')"
    xdotool key Return
    wait_for 10 not shown_by "$1" '^W I N N E R$' || fail "Enter did not close W I N N E R of game $1"
}
best_time() { tr -dc '0-9' <"$work/play/best.dat"; }

# Two copies of the game (pids $1 and $2) win one after the other in one
# folder; $3 says whether the first win is the better ("better first") or
# the worse ("worse first"). best.dat keeps the lower time.
two_games_win() {
    use_game "$1"
    menu b r
    # shellcheck disable=SC2317 # called by wait_for
    reset_done() { [ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ]; }
    wait_for 10 reset_done || fail "Reset wrote $(best_dat)"
    # Times that differ by seconds whatever the solver's clicks cost: the
    # slower game is shuffled 8 s before the other and wins after it.
    if [ "$3" = "better first" ]; then
        shuffle_game "$2"
        sleep 8
        shuffle_game "$1"
        click_game "$1" all
        close_winner "$1"
        first=$(best_time)
        click_game "$2" all
        close_winner "$2"
    else
        shuffle_game "$1"
        sleep 8
        shuffle_game "$2"
        click_game "$1" but-last
        click_game "$2" but-last
        click_game "$1" last
        close_winner "$1"
        first=$(best_time)
        click_game "$2" last
        close_winner "$2"
    fi
    second=$(best_time)
    echo "   first win saved $first s, best.dat then holds $second s"
    [[ $(best_dat) =~ ^20(\ 3[0-9])+\ 20\ 0d\ 0a$ ]] || fail "best.dat holds $(best_dat)"
    if [ "$3" = "better first" ]; then
        [ "$second" -eq "$first" ] || fail "the slower second win replaced $first s with $second s"
    else
        [ "$second" -lt "$first" ] || fail "the faster second win did not replace $first s: $second s"
    fi
}
