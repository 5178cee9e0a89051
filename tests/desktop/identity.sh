#!/usr/bin/env bash
# Installs the game into a scratch prefix and checks that the installed
# launcher names the game's window: its desktop file id is the app_id the
# game gives its Wayland toplevel (read from the client's wire log under a
# headless weston) and its StartupWMClass is the class of the game's X11
# window (read with xprop under Xvfb).
# Usage: identity.sh CMAKE BUILD_DIR
set -euo pipefail

cmake=$1 build=$2
. "$(dirname "$0")/../../scripts/xvfb-lib.sh"
require_tools Xvfb xdotool xprop weston
step() { echo "-- $*"; }

x_session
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
start_game "$game"
class=$(xprop -id "$(window_id '^Torvix$')" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
echo "   WM_CLASS = $class"
# The class is the second string, the instance name the first.
[[ $class =~ ^\"[^\"]*\",\ \"$wmclass\"$ ]] || fail "WM_CLASS is $class; the launcher says $wmclass"
stop_process "$game_pid"
game_pid=''

step "Wayland: the toplevel's app_id is the launcher's id, $id"
start_weston headless
WAYLAND_DEBUG=1 launch_game "$game"
wait_for 20 grep -q 'xdg_toplevel@[0-9]*\.set_app_id(' "$work/game.log" ||
    fail "the game set no app_id under weston: $(grep -v '^\[' "$work/game.log" | head -n 5)"
app_id=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$work/game.log" | head -n1)
echo "   app_id = $app_id"
[ "$app_id" = "$id" ] || fail "the app_id is '$app_id'; the launcher is $id.desktop"

echo "the launcher, the X11 class and the Wayland app_id all name $id"
