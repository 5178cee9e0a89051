#!/usr/bin/env bash
# Installs the game into a scratch prefix and checks that the installed
# launcher names the game's window: its desktop file id is the app_id the
# game gives its Wayland toplevel (read from the client's wire log under a
# headless weston) and its StartupWMClass is the class of the game's X11
# window (read with xprop under Xvfb). The launcher asks for startup
# notification, and on X11 the game ends it when its window shows.
# Usage: identity.sh CMAKE BUILD_DIR
set -euo pipefail

cmake=$1 build=$2
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
require_tools Xvfb xdotool xprop xev weston

x_session "" "$@"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
desktop=$(find "$prefix/share/applications" -name '*.desktop')
[ "$(wc -l <<<"$desktop")" -eq 1 ] || fail "installed launchers: ${desktop:-none}"
id=$(basename "$desktop" .desktop)
key() { sed -n "s/^$1=//p" "$desktop"; }
wmclass=$(key StartupWMClass)
[ -n "$wmclass" ] || fail "the launcher $id.desktop has no StartupWMClass"
[ "$(key StartupNotify)" = true ] || fail "the launcher does not ask for startup notification"
[ "$(key Exec)" = torvix ] || fail "the launcher's Exec is '$(key Exec)'"
# bin/ or games/, wherever the build puts it.
game=$(find "$prefix" -type f -name torvix -perm -u+x | head -n1)
[ -n "$game" ] || fail "no torvix installed under $prefix"

step "X11: the window's class is the launcher's StartupWMClass, $wmclass"
# Started as a launcher with startup notification starts it, with an id,
# the game says on the root window that its start is over. xev shows what
# is said there (it ends with the X server if the test fails).
xev -root -event property >"$work/root-events" 2>&1 &
xev_pid=$!
listening() {
    xprop -root -f TORVIX_PING 8s -set TORVIX_PING 1
    grep -q TORVIX_PING "$work/root-events"
}
wait_for 10 listening || fail "xev does not listen on the root window"
launch_game env DESKTOP_STARTUP_ID=torvix-identity_TIME0 "$game"
wait_for 20 shown '^Torvix$' || fail "the Torvix window did not appear"
wid=$(window_id '^Torvix$')
class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
echo "   WM_CLASS = $class"
# The class is the second string, the instance name the first.
[[ $class =~ ^\"[^\"]*\",\ \"$wmclass\"$ ]] || fail "WM_CLASS is $class; the launcher says $wmclass"
wait_for 10 grep -q '(_NET_STARTUP_INFO_BEGIN)' "$work/root-events" ||
    fail "the game did not end its startup notification"
stop_process "$xev_pid"
stop_process "$game_pid"
game_pid=''

step "Wayland: the toplevel's app_id is the launcher's id, $id"
start_weston headless
WAYLAND_DEBUG=1 launch_game "$game"
wait_for 20 grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$work/game.log" ||
    fail "the game set no app_id under weston: $(grep -v '^\[' "$work/game.log" | head -n 5)"
app_id=$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\(.*\)")$/\1/p' "$work/game.log" | head -n1)
echo "   app_id = $app_id"
[ "$app_id" = "$id" ] || fail "the app_id is '$app_id'; the launcher is $id.desktop"

echo "the launcher, the X11 class and the Wayland app_id all name $id"
