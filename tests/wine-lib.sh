# shellcheck shell=bash
# Sourced, after xvfb-lib.sh, by the scripts that run the Windows build under
# Wine: a fresh Wine prefix that needs no network and asks nothing, with the
# fonts a Windows desktop has, Wine run as an ordinary user, and the paths
# between the two systems.

# Wine runs as an ordinary user, as a Windows player does: run as root, it
# would write a read-only file, which Windows refuses to anyone. As root the
# player is nobody; otherwise the one running the tests. Nobody keeps root's
# right to read and look into any folder, not to write, so that the build
# can be anywhere root put it (in /root, say).
if [ "$(id -u)" -eq 0 ]; then
    as_player=("$(command -v setpriv)" --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups
               --inh-caps=+dac_read_search --ambient-caps=+dac_read_search --)
else
    as_player=()
fi
as_player() {
    if [ ${#as_player[@]} -gt 0 ]; then "${as_player[@]}" "$@"; else command "$@"; fi
}
wine() { as_player wine "$@"; }
wineserver() { as_player wineserver "$@"; }

# Makes folders that the player owns.
player_dir() {
    mkdir -p "$@"
    if [ ${#as_player[@]} -gt 0 ]; then
        chown "$(id -u nobody):$(id -g nobody)" "$@"
    fi
}

# Makes a fresh 64-bit Wine prefix in the given directory and points Wine at
# it; the X server must be up (x_session), as Wine draws its first windows
# while it makes the prefix. A wine server stays up for it until wine_end.
wine_prefix() {
    require_tools wine wineserver setpriv
    export WINEPREFIX=$1 WINEARCH=win64
    # Wine's own messages are noise to a test; a caller may ask for some.
    export WINEDEBUG=${WINEDEBUG:--all}
    # Without the first two Wine offers to download Mono and Gecko, which
    # nothing of the game needs; with them it makes the prefix offline and
    # silently. The third keeps Wine from adding the installer's shortcuts
    # to this machine's own menus.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # The Windows build picks its own platform; the X session's xcb is Linux's.
    unset QT_QPA_PLATFORM
    # The player's home and the prefix, which Wine wants its user to own.
    # shellcheck disable=SC2154 # work is x_session's
    chmod 755 "$work"
    rm -rf "$WINEPREFIX"
    player_dir "$work/home" "$WINEPREFIX"
    export HOME="$work/home"
    # xvfb-run's key to the X server is root's alone: the player gets a copy.
    if [ ${#as_player[@]} -gt 0 ] && [ -n "${XAUTHORITY:-}" ]; then
        xauth -f "$XAUTHORITY" extract "$work/home/.Xauthority" "$DISPLAY"
        chown "$(id -u nobody):$(id -g nobody)" "$work/home/.Xauthority"
        export XAUTHORITY="$work/home/.Xauthority"
    fi
    # A server kept up for the whole run saves each program its start-up and
    # shut-down.
    wineserver --persistent
    wine wineboot --init >"$work/wineboot.log" 2>&1 ||
        fail "wineboot could not make a prefix: $(cat "$work/wineboot.log")"
    wine_fonts
}

# What a Windows desktop has that a Wine prefix lacks. "Comic Sans MS", the
# labels' face, becomes Comic Neue, as Debian's fontconfig makes it on Linux.
# Wine names Tahoma for dialog text ("MS Shell Dlg") but leaves the face out
# of the prefix, so widget text would fall to a serif face: Wine's own Tahoma
# goes in. Both are in Windows' font folder, where Qt's offscreen platform,
# which reads only one folder, finds them too. Only the tests' prefix needs
# this: Windows has its fonts.
wine_fonts() {
    as_player cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
        /usr/share/fonts/opentype/comic-neue/ComicNeue-*.otf "$WINEPREFIX/drive_c/windows/Fonts/"
    wine_reg_add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' 'Comic Sans MS' 'Comic Neue'
}

# Sets a value in the prefix's registry: wine_reg_add KEY NAME DATA [TYPE].
wine_reg_add() {
    wine reg add "$1" /v "$2" /t "${4:-REG_SZ}" /d "$3" /f >/dev/null 2>&1 ||
        fail "could not set $1\\$2 in the Wine registry"
}

# A registry value's data, as reg query prints it, or nothing.
wine_reg_query() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '
        index($0, "    " name "    ") == 1 { sub("^    " name "    [^ ]+    ", ""); print }'
}

# Stops the wine server of the prefix and every program still in it.
wine_end() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver --kill 2>/dev/null || true
    fi
}

# Ends the prefix's session, server and programs, and starts a new one: Wine
# 10 takes some settings, the screen's dpi among them, only as a session
# starts.
wine_restart() {
    wine_end
    wineserver --wait 2>/dev/null || true
    wineserver --persistent
}

# A Linux path as Windows programs under Wine see it, and back.
windows_path() { as_player winepath --windows "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { as_player winepath --unix "$1" 2>/dev/null | tr -d '\r'; }
