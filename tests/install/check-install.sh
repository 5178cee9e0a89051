#!/usr/bin/env bash
# Installs a built Torvix into a scratch prefix and checks that a desktop finds
# everything it needs there, with the launcher and AppStream entry validated.
# Usage: check-install.sh CMAKE BUILD_DIR
set -euo pipefail

cmake=$1 build=$2
id=io.github.torvix.torvix
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
manpage=$prefix/share/man/man6/torvix.6
expected=("$desktop" "$metainfo" "$manpage")
for size in 16 32 48 128; do
    expected+=("$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
    [ -s "$f" ] || fault "not installed: ${f#"$prefix"/}"
done

[ -x "$prefix/bin/torvix" ] || fault "not installed: bin/torvix"

# An icon's size is in its PNG header: width and height as big-endian words
# at bytes 16 and 20.
for size in 16 32 48 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$icon" ] || continue
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$w $h" = "$size $size" ] || fault "the ${size}x${size} icon is ${w}x${h}"
done

# Both validators pass files with hints and notes that a desktop would still
# trip over (no main category, no content rating), so any remark at all fails.
if [ -s "$desktop" ]; then
    if ! remarks=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$remarks" ]; then
        fault "desktop-file-validate has remarks on the launcher: $remarks"
    fi
    grep -qx "Icon=$id" "$desktop" || fault "the launcher's Icon= is not the installed icon $id"
    grep -qx "Exec=torvix" "$desktop" || fault "the launcher's Exec= does not start torvix"
fi
if [ -s "$metainfo" ]; then
    # AppStream 1.0 (Debian 13) asks for the <developer> tag, which 0.16
    # (Debian 12) does not know yet and notes as unknown: that note alone
    # is let through.
    if ! remarks=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        grep '^[EWIP]: ' <<<"$remarks" | grep -qv '^I: [^ ]*:[0-9]*: unknown-tag developer$'; then
        fault "appstreamcli has remarks on the metainfo: $remarks"
    fi
fi
if [ -s "$manpage" ]; then
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$manpage" 2>&1)
    [ -z "$warnings" ] || fault "the manual page draws warnings: $warnings"
fi

passed_all
echo "installed and valid: ${#expected[@]} files and the binary"
