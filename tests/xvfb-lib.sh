# shellcheck shell=bash
# Sourced by the shell tests and by the scripts that run the game in an X
# server of their own (the screenshot, the benchmark, the package's check):
# reporting steps and failures, an X server from xvfb-run, starting a window
# manager or a Wayland compositor (weston or sway) and the game, waiting on
# them, reading the screen and clicking and typing through the X server's
# tools or sway's, reading the board and asking the game's rules of
# torvix_board, and stopping them all on any exit.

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
# The seconds are the clock's, not a count of tries, so a slow check (a
# screenshot read whole) cannot stretch the wait past the test's own time.
wait_for() {
    local deadline=$((${EPOCHREALTIME//[^0-9]/} + $1 * 1000000))
    shift
    until "$@" 2>/dev/null; do
        [ "${EPOCHREALTIME//[^0-9]/}" -lt "$deadline" ] || return 1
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
    input_pids=()
    desk=x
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
    local pid
    for pid in "${input_pids[@]}"; do stop_process "$pid"; done
    [ -n "$compositor_pid" ] && stop_process "$compositor_pid"
    [ -n "$wm_pid" ] && stop_process "$wm_pid"
    rm -rf "$work"
}

# Waits for a program just started in the background, awaiting NAME PID LOG
# CHECK...: until CHECK succeeds, for at most 20 s. One that ends first, or
# never gets there, fails the run at once with what it printed to LOG.
awaiting() {
    local name=$1 pid=$2 log=$3
    shift 3
    wait_for 20 ready_or_ended "$pid" "$@" || fail "$name did not start within 20 s: $(cat "$log")"
    running "$pid" || fail "$name ended as it started: $(cat "$log")"
}
ready_or_ended() {
    local pid=$1
    shift
    ! running "$pid" || "$@"
}

# Starts openbox, a small window manager that frames windows with a title bar
# as the desktops' managers do, and waits until it manages the screen.
start_wm() {
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    awaiting openbox "$wm_pid" "$work/wm.log" wm_running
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
    awaiting weston "$compositor_pid" "$work/weston.log" test -S "$XDG_RUNTIME_DIR/torvix-wayland"
    export WAYLAND_DISPLAY=torvix-wayland QT_QPA_PLATFORM=wayland
}

# Starts sway and points Qt at it, and the helpers below at sway's screen
# and input. Sway runs on wlroots' headless backend: one output of 1024x768
# in memory, drawn by pixman without a GPU, and no input devices, so that
# nothing depends on how an X server shows a compositor's window. grim reads
# the screen; the pointer is sway's own, moved and clicked by its commands,
# with a virtual pointer of the test's (virtual_pointer, $pointer_tool) kept
# on the seat so that clients are offered one at all; the keys come from
# wtype, with one wtype idle throughout so that the seat never loses its
# keyboard between them. Sway will not run as root, so there it runs as
# nobody, with the runtime folder handed over. No focus following the mouse:
# the keyboard goes where a click or a new window takes it, as on weston.
start_sway() {
    local as=() output
    require_tools sway swaymsg grim wtype "${pointer_tool:?}"
    printf '%s\n' 'xwayland disable' 'focus_follows_mouse no' \
        "output HEADLESS-1 resolution $sway_size position 0 0" >"$work/sway.conf"
    if [ "$(id -u)" -eq 0 ]; then
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chmod 711 "$work"
        chown nobody "$XDG_RUNTIME_DIR"
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${as[@]}" sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
    compositor_pid=$!
    # Sway names its sockets itself: wayland-1 or the next free one, and one
    # for its commands.
    awaiting sway "$compositor_pid" "$work/sway.log" sway_sockets
    export WAYLAND_DISPLAY=$socket SWAYSOCK QT_QPA_PLATFORM=wayland
    output=$(swaymsg -t get_outputs 2>&1) || fail "sway does not answer its commands: $output"
    [[ $output == *'"name": "HEADLESS-1"'* ]] || fail "sway has no output HEADLESS-1: $output"
    "$pointer_tool" >"$work/pointer.log" 2>&1 &
    input_pids+=($!)
    awaiting virtual_pointer $! "$work/pointer.log" grep -q '^ready$' "$work/pointer.log"
    # wtype sleeps in milliseconds, here for over an hour.
    wtype -s 4000000 >"$work/keyboard.log" 2>&1 &
    input_pids+=($!)
    awaiting wtype $! "$work/keyboard.log" seat_has keyboard
    seat_has pointer || fail "sway's seat has no pointer: $(swaymsg -t get_seats)"
    # Sway draws into shared memory (POSIX shm, /dev/shm): without it sway
    # runs on and shows nothing, and grim finds nothing to read.
    grim "$work/shot.png" 2>"$work/grim.log" ||
        fail "grim took no screenshot: $(cat "$work/grim.log"); sway said: $(tail -n 20 "$work/sway.log")"
    desk=sway
}
sway_size=1024x768
sway_sockets() {
    local path
    for path in "$XDG_RUNTIME_DIR"/wayland-*; do
        [ -S "$path" ] && socket=${path##*/} && break
    done
    for path in "$XDG_RUNTIME_DIR"/sway-ipc.*.sock; do
        [ -S "$path" ] && SWAYSOCK=$path && return 0
    done
    return 1
}
# Whether sway's seat has a device of the given type, pointer or keyboard.
seat_has() { swaymsg -t get_seats | grep -q "\"type\": \"$1\""; }

# What the helpers read the screen with, and click and type with: the X
# server's (import, xdotool) unless start_sway has made sway's own ($desk).

# The whole screen, as a PNG file.
screenshot() {
    case $desk in
    x) import -window root "$1" ;;
    sway) grim "$1" ;;
    esac
}
# A part of the screen, WIDTHxHEIGHT+X+Y, as raw 8-bit RGB in file $2.
screen_rgb() {
    local size=${1%%+*} at=${1#*+}
    case $desk in
    x) import -window root -crop "$1" +repage -depth 8 "rgb:$2" ;;
    # Binary PPM: the pixels are the file's last bytes, after its header.
    sway)
        local w=${size%x*} h=${size#*x}
        grim -g "${at%+*},${at#*+} $size" -t ppm - | tail -c $((w * h * 3)) >"$2"
        ;;
    esac
}
# The screen's width in pixels.
screen_width() {
    case $desk in
    x) xdpyinfo | awk '/dimensions:/ { print $2 + 0 }' ;;
    sway) echo "${sway_size%x*}" ;;
    esac
}
# Moves the pointer to X Y.
pointer_to() {
    case $desk in
    x) xdotool mousemove "$1" "$2" ;;
    # Sway leaves a coordinate of 0 as it was; the tests click none.
    sway) sway_commands "seat seat0 cursor set $1 $2" ;;
    esac
}
# Presses and lets go of keys, as xdotool names them: Return, space, alt+g.
press() {
    local keys
    for keys; do
        case $desk in
        x) xdotool key "$keys" ;;
        sway) wtype_keys "$keys" -k && wtype "${wkeys[@]}" ;;
        esac
    done
}
# Holds keys down, key_down KEYS, until key_up: with xdotool for as long as
# the caller likes; wtype, which lets go of every key when it ends, holds
# them for two seconds from key_down, and key_up waits for that.
key_down() {
    case $desk in
    x) xdotool keydown "$1" ;;
    sway)
        local down
        wtype_keys "$1" -P
        down=("${wkeys[@]}")
        wtype_keys "$1" -p
        wtype "${down[@]}" -s 2000 "${wkeys[@]}" &
        held_pid=$!
        input_pids+=("$held_pid")
        ;;
    esac
}
key_up() {
    case $desk in
    x) xdotool keyup "$1" ;;
    sway) wait "$held_pid" || fail "wtype could not hold $1" ;;
    esac
}
# wtype's options for xdotool's KEYS, into the array wkeys: wtype_keys KEYS
# -k|-P|-p, to type, press or let go of them. The modifiers before the key
# go down first and come up last.
wtype_keys() {
    local mods key mod
    IFS=+ read -ra mods <<<"$1"
    key=${mods[-1]}
    unset 'mods[-1]'
    wkeys=()
    if [ "$2" != -p ]; then
        for mod in "${mods[@]}"; do wkeys+=(-M "$mod"); done
    fi
    wkeys+=("$2" "$key")
    if [ "$2" != -P ]; then
        for mod in "${mods[@]}"; do wkeys+=(-m "$mod"); done
    fi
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

# Sets the X server's resources, as xrdb would: x_resources NAME VALUE...,
# "Xft.dpi" 120. Qt reads them as its windows start.
x_resources() {
    local lines=''
    while [ $# -ge 2 ]; do
        lines+=$(printf '%s:\t%s\n' "$1" "$2")$'\n'
        shift 2
    done
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$lines"
}

# Writes a KDE desktop's settings, kdeglobals, into the folder given, as
# XDG_CONFIG_HOME: kde_settings FOLDER light|dark [FONT], FONT a family and
# a size in points, "DejaVu Sans,8". Dark is Breeze Dark's colours. Qt reads
# them with QT_QPA_PLATFORMTHEME=kde, through KDE's plugin where it is
# installed and its own reader of KDE's settings where not (which wants
# KDE_SESSION_VERSION too).
kde_settings() {
    mkdir -p "$1"
    {
        echo '[General]'
        if [ -n "${3:-}" ]; then
            echo "font=$3,-1,5,50,0,0,0,0,0"
            echo "menuFont=$3,-1,5,50,0,0,0,0,0"
        fi
        if [ "$2" = dark ]; then
            echo 'ColorScheme=BreezeDark'
            local section
            for section in 'Window 32,35,38' 'View 20,22,24' 'Button 41,44,48' 'Selection 61,174,233' \
                'Tooltip 41,44,48' 'Header 32,35,38' 'Complementary 32,35,38'; do
                printf '\n[Colors:%s]\nBackgroundNormal=%s\nBackgroundAlternate=%s\nForegroundNormal=252,252,252\n' \
                    "${section% *}" "${section#* }" "${section#* }"
                printf 'ForegroundInactive=161,169,177\nDecorationFocus=61,174,233\nDecorationHover=61,174,233\n'
            done
        fi
    } >"$1/kdeglobals"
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
# "R,G,B" a line. On an X server screen_pixels, built beside the board tool,
# reads them in a few milliseconds; elsewhere (under sway, or in the Windows
# build's tests, which have no such tool) they are read from a screenshot of
# the box around them.
screen_pixels() {
    local tool points box
    tool=$(dirname "${board_tool:?}")/screen_pixels
    if [ "$desk" = x ] && [ -f "$board_tool" ] && [ -x "$tool" ]; then
        "$tool"
        return
    fi
    points=$(cat)
    box=$(awk 'NR == 1 { l = r = $1; t = b = $2 }
               { l = $1 < l ? $1 : l; r = $1 > r ? $1 : r; t = $2 < t ? $2 : t; b = $2 > b ? $2 : b }
               END { print r - l + 1 "x" b - t + 1 "+" l "+" t }' <<<"$points")
    screen_rgb "$box" "$work/pixels.rgb"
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
# The runs of one colour along a line of the screen's pixels, screen_runs X
# Y x|y N: N pixels from X, Y across (x) or down (y), as "R,G,B WIDTH" a run.
screen_runs() {
    awk -v x="$1" -v y="$2" -v axis="$3" -v n="$4" \
        'BEGIN { for (i = 0; i < n; i++) print (axis == "x" ? x + i " " y : x " " y + i) }' | screen_pixels |
        awk '$0 != last { if (NR > 1) print last, count; last = $0; count = 0 } { count++ } END { print last, count }'
}
# Checks the board of a window drawn SCALE times its size, whose client area
# starts at $cx, $cy, in device pixels: across row LINE (x) or down column
# LINE (y), board_even SCALE x|y LINE [any], the ground, then nine lines and
# eight fills between them, in the solved board's colours (in any of the
# four with "any"), then the ground again;
# every line as wide as the others and every fill too, and each line at
# least 2:1 against the fills beside it. Sets lines and fills to the widths
# it saw, and why to what was wrong.
# shellcheck disable=SC2034 # lines, fills and why are for the caller
board_even() {
    local scale=$1 axis=$2 line=$3 layout=${4:-solved} from along x y runs
    read -r from along < <(awk -v s="$scale" -v l="$line" 'BEGIN { print int(s * 35), int(s * 52 + s * 24 * l) }')
    if [ "$axis" = x ]; then x=$((cx + from)) y=$((cy + along)); else x=$((cx + along)) y=$((cy + from)); fi
    runs=$(screen_runs "$x" "$y" "$axis" "$(awk -v s="$scale" 'BEGIN { print int(s * 203) }')")
    [ -n "${board_colours:-}" ] || board_colours=$("${board_tool:?}" colours | xargs)
    local verdict
    verdict=$(awk -v colours="$board_colours" -v solved="$(solved_board)" -v axis="$axis" -v l="$line" \
        -v any="$([ "$layout" = any ] && echo 1)" '
        function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function lum(rgb,   p) { split(rgb, p, ","); return 0.2126 * lin(p[1]) + 0.7152 * lin(p[2]) + 0.0722 * lin(p[3]) }
        function ratio(a, b,   x, y) { x = lum(a); y = lum(b); return x > y ? (x + 0.05) / (y + 0.05) : (y + 0.05) / (x + 0.05) }
        { colour[NR] = $1; width[NR] = $2 }
        END {
            split(colours, c, " "); split(solved, code, " ")
            if (NR != 19) { print "bad", NR " runs, not 19"; exit }
            for (k = 2; k <= 18; k++) {
                if (k % 2 == 0) { lines = lines " " width[k]; if (width[k] != width[2]) bad = "lines differ" }
                else {
                    b = (k - 3) / 2
                    fills = fills " " width[k]
                    if (width[k] != width[3]) bad = "blocks differ"
                    want = c[code[(axis == "x" ? l * 8 + b : b * 8 + l) + 1] + 1]
                    if (any) want = (colour[k] == c[1] || colour[k] == c[2] || colour[k] == c[3] || colour[k] == c[4]) ? colour[k] : "a block colour"
                    if (colour[k] != want) bad = "block " b " is " colour[k] ", not " want
                    if (ratio(colour[k - 1], colour[k]) < 2 || ratio(colour[k + 1], colour[k]) < 2)
                        bad = "a line of " colour[k - 1] " against " colour[k] " is under 2:1"
                }
            }
            print (bad == "" ? "ok" : "bad"), bad ";" lines ";" fills
        }' <<<"$runs")
    IFS=';' read -r verdict lines fills <<<"$verdict"
    why="${verdict#bad }: $(xargs <<<"$runs")"
    [[ $verdict == ok* ]]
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
# game's hundred or so clicks are worked out one by one.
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
# Clicks at X Y with the pointer's first button, or the one given third.
click() {
    local button=${3:-1}
    case $desk in
    x) xdotool mousemove "$1" "$2" click "$button" ;;
    sway) sway_commands "seat seat0 cursor set $1 $2" "seat seat0 cursor press button$button" \
        "seat seat0 cursor release button$button" ;;
    esac
}

# How long a game may take to work through a burst of the solver's hundred
# or so clicks: a sanitizer build beside other tests on two busy cores has
# taken over 20 s. A wait for it ends as soon as the game is through.
burst_seconds=90

# Clicks the move buttons of the spins on standard input, one "BANK LINE" a
# line: in one xdotool command, or twenty to a sway command, as a process a
# click makes a game's hundred clicks take a minute on a busy machine. The
# buttons' places are worked out here, with no subshell a click.
click_moves() {
    local bank line batch=()
    while read -r bank line; do
        [ -n "$bank" ] || continue
        button_at "$bank" "$line"
        case $desk in
        x) batch+=(mousemove "$bx" "$by" click --delay 0 1) ;;
        sway)
            batch+=("seat seat0 cursor set $bx $by, seat seat0 cursor press button1, seat seat0 cursor release button1")
            [ "${#batch[@]}" -lt 20 ] || { sway_commands "${batch[@]}" && batch=(); }
            ;;
        esac
    done
    [ "${#batch[@]}" -gt 0 ] || return 0
    case $desk in
    x) xdotool "${batch[@]}" ;;
    sway) sway_commands "${batch[@]}" ;;
    esac
}
# Sends sway its commands, each argument one or more, run in a row.
sway_commands() { (IFS=, && swaymsg -q "$*"); }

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
    click_moves <<<"$moves"
    if [ "$2" = but-last ]; then
        want=$(but_last_board "$work/clicks-$1")
        wait_for "$burst_seconds" board_is "$want" || fail "game $1 shows '$(board)', not '$want', one spin from solved"
    fi
}

# Waits for the W I N N E R of the game with the given pid and closes it with Enter.
close_winner() {
    wait_for "$burst_seconds" shown_by "$1" '^W I N N E R$' || fail "game $1 showed no W I N N E R; board '$(board)'"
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
