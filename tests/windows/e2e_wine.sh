#!/usr/bin/env bash
# Installs the Windows game into a fresh Wine prefix and plays it as a player
# would, in an X server of its own: the silent install, the Start-menu
# shortcut and the Apps & features entry; the game started from the shortcut
# at 96 dpi, its layout, colours, SHUFFLE, spins and a win by mouse, with
# best.dat's bytes in the player's folder; two copies in one folder; a
# read-only best.dat; 144 dpi; installing again over it; uninstalling; and
# the portable zip, in a folder that is writable and in one that is not.
# Usage: e2e_wine.sh SETUP.exe ZIP TORVIX_BOARD.exe SHORTCUT_PROBE.exe MOVE_WINDOW.exe
set -euo pipefail

setup=$(realpath "$1")
zip=$(realpath "$2")
board_exe=$(realpath "$3")
probe_exe=$(realpath "$4")
move_exe=$(realpath "$5")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../xvfb-lib.sh
. "$here/../xvfb-lib.sh"
# shellcheck source=../wine-lib.sh
. "$here/../wine-lib.sh"
require_tools Xvfb xdotool import convert od
[ -f "$setup" ] && [ -f "$zip" ] || fail "build the installer and the zip first (the windows_packages target)"

x_session "" "$@"
trap 'wine_end; x_session_end' EXIT
started=$SECONDS
wine_prefix "$work/prefix"
echo "a fresh Wine prefix in $((SECONDS - started)) s"

# The folders Windows gives the player, as the installer sees them.
windows_env() { wine cmd /c echo "%$1%" | tr -d '\r'; }
local_appdata=$(windows_env LOCALAPPDATA)
roaming=$(windows_env APPDATA)
install_dir="$local_appdata\\Programs\\Torvix"
shortcut="$roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Torvix.lnk"
player_folder="$roaming\\Torvix"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvix'

# The board tool and the helpers run on the C++ runtime the game brings along.
export WINEPATH="$install_dir"
# The library asks the game's rules of $board_tool, here the Windows build
# of torvix_board; Wine's console ends its lines in CR LF.
board_tool_wine() { wine "$board_exe" "$@" | tr -d '\r'; }
board_tool=board_tool_wine

# The files of the runnable folder, as the zip holds them.
zip_files() { cmake -E tar tf "$zip" | grep -v '/$' | cut -d/ -f2- | sort; }
folder_files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }

step "the installer runs silently, for the player alone, into %LOCALAPPDATA%\\Programs\\Torvix"
wine "$setup" /S || fail "the silent install exited with status $?"
installed=$(unix_path "$install_dir")
[ -d "$installed" ] || fail "nothing was installed in $install_dir"
diff <(zip_files) <(folder_files "$installed" | grep -vx uninstall.exe) >"$work/files.diff" ||
    fail "the installed folder differs from the zip's: $(cat "$work/files.diff")"
[ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe"
# From here the board tool has the runtime beside the game.
solved=$(solved_board) || fail "torvix_board.exe did not run: status $?"
board_colours=$("$board_tool" colours | xargs)

step "Apps & features lists Torvix with its version, publisher, icon, size and uninstall commands"
version=$(basename "$setup" | sed -n 's/^torvix-\(.*\)-setup\.exe$/\1/p')
entry() { wine_reg_query "$uninstall_key" "$1"; }
[ "$(entry DisplayName)" = Torvix ] || fail "DisplayName is '$(entry DisplayName)'"
[ "$(entry DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(entry DisplayVersion)'"
[ "$(entry Publisher)" = "The Torvix developers" ] || fail "Publisher is '$(entry Publisher)'"
[ "$(entry DisplayIcon)" = "$install_dir\\torvix.exe,0" ] || fail "DisplayIcon is '$(entry DisplayIcon)'"
[ "$(entry UninstallString)" = "\"$install_dir\\uninstall.exe\"" ] || fail "UninstallString is '$(entry UninstallString)'"
[ "$(entry QuietUninstallString)" = "\"$install_dir\\uninstall.exe\" /S" ] ||
    fail "QuietUninstallString is '$(entry QuietUninstallString)'"
size_kib=$(($(entry EstimatedSize)))
folder_kib=$(du -sk --apparent-size "$installed" | cut -f1)
[ "$size_kib" -gt $((folder_kib * 9 / 10)) ] && [ "$size_kib" -le "$folder_kib" ] ||
    fail "EstimatedSize is $size_kib KiB for a folder of $folder_kib KiB"

step "the Start-menu shortcut starts torvix.exe, with its icon, in the player's own folder"
mapfile -t link < <(wine "$probe_exe" "$shortcut" | tr -d '\r')
[ "${link[0]:-}" = "$install_dir\\torvix.exe" ] || fail "the shortcut's target is '${link[0]:-}'"
[ "${link[1]:-}" = "$player_folder" ] || fail "the shortcut's working folder is '${link[1]:-}'"
[ "${link[2]:-}" = "$install_dir\\torvix.exe,0" ] || fail "the shortcut's icon is '${link[2]:-}'"
play=$(unix_path "$player_folder")
[ -d "$play" ] || fail "the installer did not make the player's folder"
# The shared helpers read best.dat in $work/play.
ln -s "$play" "$work/play"

# Wine gives the keys to the window it last saw clicked, whatever X's focus
# is, and a window it has just shown may not have them yet: a click on a
# blank spot, and a moment for the window to become the active one. In the
# main window the spot is the strip above the board's top buttons; in a
# dialog or a box, its bottom-left corner, inside the margin.
focus_main() {
    xdotool mousemove $((cx + 136)) $((cy + 2)) click 1
    sleep 0.5
}
focus_window() {
    local spot
    spot=$(xdotool getwindowgeometry --shell "$1" |
        awk -F= '{ g[$1] = $2 } END { print g["X"] + 8, g["Y"] + g["HEIGHT"] - 8 }')
    # shellcheck disable=SC2086 # the spot is two words
    xdotool mousemove $spot click 1
    sleep 0.5
}

# Starts the game as the Start menu does, from the shortcut, and points the
# shared helpers at its window; the game runs in a process of its own, which
# sets game_pid. Keys may go nowhere until the new window has had a click.
start_from_shortcut() {
    local before
    before=$(xdotool search --onlyvisible --name '^Torvix$' | xargs || true)
    (cd "$work" && exec "${as_player[@]}" wine start /unix "$(unix_path "$shortcut")") >>"$work/game.log" 2>&1
    new_window() { xdotool search --onlyvisible --name '^Torvix$' | grep -qvxF -e "${before:-none}"; }
    wait_for 30 new_window || fail "no Torvix window came up from the shortcut"
    game_pid=$(xdotool getwindowpid "$(xdotool search --onlyvisible --name '^Torvix$' | grep -vxF -e "${before:-none}" | head -n1)")
    use_game "$game_pid"
    focus_main
}

step "started from the shortcut: \"Torvix\", 272 px wide, the four quadrants in their colours at 96 dpi"
start_from_shortcut
[ "$WIDTH" -eq 272 ] || fail "the window is $WIDTH pixels wide, not 272"
wait_for 10 board_is "$solved" || fail "the board at start is '$(board)'"
[ ! -e "$play/best.dat" ] || fail "start-up wrote best.dat"

step "SHUFFLE scrambles the board, and a spin gives the exact board"
scrambled_by_shuffle
spin_by_click L 2
spin_by_click D 0

step "Give Up (Alt+G, U) puts back the solved board, and Reset (Alt+B, R) writes \" 9999 \\r\\n\" in the player's folder"
menu g u
wait_for 10 board_is "$solved" || fail "the board after Give Up is '$(board)'"
[ ! -e "$play/best.dat" ] || fail "Give Up wrote best.dat"
menu b r
wait_for 10 test -e "$play/best.dat" || fail "Reset wrote no best.dat in $player_folder"
[ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ] || fail "best.dat after Reset holds $(best_dat)"

step "a game won by mouse shows W I N N E R and writes best.dat's exact bytes"
shuffle_game "$game_pid"
click_game "$game_pid" all
wait_for 20 shown_by "$game_pid" '^W I N N E R$' || fail "no W I N N E R; board '$(board)'"
[[ $(best_dat) =~ ^20(\ 3[0-9])+\ 20\ 0d\ 0a$ ]] || fail "best.dat after the win holds $(best_dat)"
close_winner "$game_pid"

step "a second copy of the game in the same folder"
(cd "$play" && exec "${as_player[@]}" wine "$installed/torvix.exe") >"$work/game2.log" 2>&1 &
other_pid=$!
wait_for 30 shown_by "$other_pid" '^Torvix$' || fail "the second game's window did not appear"
# Both copies open in the middle of the screen: the new one, on top, goes
# to the corner.
wine "$move_exe" Torvix 0 0 || fail "move_window could not move the second game's window"
moved() { use_game "$other_pid" && [ "$cx" -lt 100 ]; }
wait_for 10 moved || fail "the second game's window did not move"
focus_main
for order in "better first" "worse first"; do
    step "two games win in one folder, the $order: best.dat keeps the lower time"
    two_games_win "$game_pid" "$other_pid" "$order"
done

step "a read-only best.dat: the win tells the player the save failed, in Windows' words, and the file stays"
wine attrib +r "$player_folder\\best.dat" || fail "attrib could not make best.dat read-only"
kept=$(best_dat)
shuffle_game "$other_pid"
click_game "$other_pid" all
close_winner "$other_pid"
# The box has the game's title and one OK; it comes right after W I N N E R.
# shellcheck disable=SC2317 # called by wait_for
boxes() { xdotool search --all --onlyvisible --pid "$other_pid" --name '^Torvix$' | grep -vx "$wid"; }
wait_for 10 boxes >/dev/null || fail "no box told of the failed save"
grep -q "^torvix: could not save the best time to best.dat: Access" "$work/game2.log" ||
    fail "standard error does not give the reason: $(cat "$work/game2.log")"
[ "$(best_dat)" = "$kept" ] || fail "the read-only best.dat changed to $(best_dat)"
focus_window "$(boxes | head -n1)"
xdotool key Return
wait_for 10 not boxes >/dev/null || fail "Enter did not close the box"
wine attrib -r "$player_folder\\best.dat"

step "Exit (Alt+G, X) ends both copies with status 0"
use_game "$other_pid"
menu g x
wait_for 10 not running "$other_pid" || fail "the second game is still running after Exit"
wait "$other_pid" || fail "the second game exited with status $?"
use_game "$game_pid"
menu g x
wait_for 10 not running "$game_pid" || fail "the first game is still running after Exit"
won=$(best_dat)

step "at 144 dpi the window and the board are half as large again, and nothing is cut"
wine_reg_add 'HKCU\Control Panel\Desktop' LogPixels 144 REG_DWORD
wine_restart
start_from_shortcut
[ "$WIDTH" -eq 408 ] || fail "at 144 dpi the window is $WIDTH pixels wide, not 408"
[ "$HEIGHT" -ge 518 ] || fail "at 144 dpi the window is $HEIGHT pixels high, no room for 518 below its menu bar"
# The client area, half as large again, lies at the bottom of the window.
cy=$((Y + HEIGHT - 518))
scaled_solved() { [ "$(scaled_board 1.5)" = "$solved" ]; }
wait_for 10 scaled_solved || fail "at 144 dpi the board shows '$(scaled_board 1.5)'"
# SHUFFLE, at the bottom, is whole and answers where it is drawn.
xdotool mousemove $((X + 204)) $((Y + HEIGHT - 518 + 468)) click 1
scaled_changed() { ! scaled_solved; }
wait_for 10 scaled_changed || fail "at 144 dpi SHUFFLE did not scramble the board"
wid=$(window_of "$game_pid" '^Torvix$')
menu g x
wait_for 10 not running "$game_pid" || fail "the game is still running after Exit"
wine_reg_add 'HKCU\Control Panel\Desktop' LogPixels 96 REG_DWORD
wine_restart

step "installing again over it keeps best.dat"
wine "$setup" /S || fail "installing again exited with status $?"
[ "$(best_dat)" = "$won" ] || fail "installing again changed best.dat to $(best_dat)"
diff <(zip_files) <(folder_files "$installed" | grep -vx uninstall.exe) >/dev/null || fail "installing again left a different folder"

step "uninstalling quietly takes every file of the game, the shortcut and the entry, and keeps best.dat"
# Run as Windows runs it: the quoted program, then its arguments.
quiet=$(entry QuietUninstallString)
quiet_program=${quiet#\"}
quiet_program=${quiet_program%%\"*}
# shellcheck disable=SC2086 # the arguments are words
wine "$quiet_program" ${quiet##*\" } || fail "the quiet uninstall exited with status $?"
wait_for 30 not test -e "$installed" || fail "the program's folder is still there: $(folder_files "$installed" | xargs)"
[ ! -e "$(unix_path "$shortcut")" ] || fail "the shortcut is still there"
[ -z "$(entry DisplayName)" ] || fail "Apps & features still lists Torvix"
[ "$(folder_files "$play")" = best.dat ] || fail "the player's folder holds $(folder_files "$play" | xargs)"
[ "$(best_dat)" = "$won" ] || fail "uninstalling changed best.dat to $(best_dat)"

step "the zip, unpacked into a folder of the player's: the game keeps best.dat beside it"
portable="$work/portable"
player_dir "$portable"
(cd "$portable" && as_player cmake -E tar xf "$zip")
unpacked=$(echo "$portable"/torvix-*-win64)
rm "$work/play"
ln -s "$unpacked" "$work/play"
# Double-clicked in Explorer, a program starts in its own folder.
(cd "$unpacked" && exec "${as_player[@]}" wine "$unpacked/torvix.exe") >"$work/game3.log" 2>&1 &
game_pid=$!
wait_for 30 shown_by "$game_pid" '^Torvix$' || fail "the unpacked game's window did not appear"
use_game "$game_pid"
focus_main
menu b r
wait_for 10 test -e "$unpacked/best.dat" || fail "Reset wrote no best.dat beside the unpacked game"
[ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ] || fail "best.dat holds $(best_dat)"

step "unpacked where the player may not write: Reset tells the player in the window"
rm "$unpacked/best.dat"
chmod 555 "$unpacked"
# The box comes up as the menu goes: one window of the game's for the other.
open_menu b
xdotool key r
boxes() { xdotool search --all --onlyvisible --pid "$game_pid" --name '^Torvix$' | grep -vx "$wid"; }
wait_for 10 boxes >/dev/null || fail "no box told of the failed save"
grep -q "^torvix: could not save the best time to best.dat: Access" "$work/game3.log" ||
    fail "standard error does not give the reason: $(cat "$work/game3.log")"
[ ! -e "$unpacked/best.dat" ] || fail "best.dat was written into the read-only folder"
focus_window "$(boxes | head -n1)"
xdotool key Return
wait_for 10 not boxes >/dev/null || fail "Enter did not close the box"
chmod 755 "$unpacked"
menu g x
wait_for 10 not running "$game_pid" || fail "the unpacked game is still running after Exit"
game_pid=''

echo "all end-to-end checks of the Windows game passed"
