# Sourced by the scripts that run the game in an X server of their own (the
# end-to-end, high-density and screen-reader tests, and the screenshot):
# starting Xvfb and the game, waiting on them, and stopping both on any exit.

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

# Asks a child process to end, and kills it if it has not within five
# seconds: a game wedged in a sanitizer report must not hold up the run.
stop_process() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    wait_for 5 not kill -0 "$pid" || kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
}

# Starts Xvfb on a free display of its choosing, at 96 dpi so that one pixel
# is 15 twips, and points DISPLAY and Qt at it. Sets xvfb_pid. -noreset keeps
# the server up between clients, which it would otherwise briefly refuse.
# $1 is a scratch directory.
start_xvfb() {
    local dir=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    if ! wait_for 20 test -s "$dir/display"; then
        echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$dir/display")"
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# A scratch directory in $work and an X server of its own; on any exit the
# game and the server are stopped and the directory removed.
x_session() {
    work=$(mktemp -d)
    xvfb_pid=''
    game_pid=''
    trap x_session_end EXIT
    trap 'exit 1' INT TERM
    start_xvfb "$work" || fail "no X server"
    # For a sanitizer build: the X11 platform's own libraries leak a little.
    # Debian builds Qt without frame pointers, so only the slow unwinder
    # follows a leak's stack through Qt to the caller a suppression names.
    export LSAN_OPTIONS="suppressions=$xvfb_lib_dir/../tests/e2e/lsan.supp:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

x_session_end() {
    [ -n "$game_pid" ] && stop_process "$game_pid"
    [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
    rm -rf "$work"
}

# Starts the game in a fresh directory of its own, $work/play, where it keeps
# best.dat, and waits for its window. Sets game_pid.
start_game() {
    mkdir -p "$work/play"
    (cd "$work/play" && exec "$1") >"$work/game.log" 2>&1 &
    game_pid=$!
    wait_for 20 shown '^Torvix$' || fail "the Torvix window did not appear"
}

# Ends the run as failed, with what the game said.
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/game.log" ] && sed 's/^/game: /' "$work/game.log" >&2
    exit 1
}

window_id() { xdotool search --onlyvisible --name "$1" | head -n1; }
shown() { [ -n "$(window_id "$1")" ]; }
not() { ! "$@"; }
