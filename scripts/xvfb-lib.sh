# Sourced by the scripts that run the game in an X server of their own
# (the end-to-end test and the screenshot): starting Xvfb and waiting on it.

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

# Starts Xvfb on a free display of its choosing, at 96 dpi so that one pixel
# is 15 twips, and points DISPLAY and Qt at it. Sets xvfb_pid; the caller
# kills it on exit. $1 is a scratch directory.
start_xvfb() {
    local dir=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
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

window_id() { xdotool search --onlyvisible --name "$1" | head -n1; }
shown() { [ -n "$(window_id "$1")" ]; }
not() { ! "$@"; }
