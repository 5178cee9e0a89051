#!/usr/bin/env bash
# The game's .exe as Windows sees it before it runs: a window program with no
# console, the arrow as its icon at 16, 32, 48 and 256 pixels, pixel for pixel
# from the game's drawings, and a version resource that names Torvix, its
# version and its makers.
# Usage: check-exe.sh torvix.exe VERSION RESOURCES_DIR OBJDUMP
set -euo pipefail

exe=$1 version=$2 pictures=$3 objdump=$4
strings=${objdump%objdump}strings
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

subsystem=$("$objdump" -p "$exe" | awk '$1 == "Subsystem" { print $2 }')
[ "$subsystem" = 00000002 ] || fail "the subsystem is $subsystem, not 2 (a Windows window program)"

wrestool --extract --type=group_icon --output="$work/torvix.ico" "$exe"
sizes=$(icotool --list "$work/torvix.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | xargs)
[ "$sizes" = "16x16 32x32 48x48 256x256" ] || fail "the icon holds $sizes, not 16, 32, 48 and 256 px"
icotool --extract --output="$work" "$work/torvix.ico"
# Each size is a drawing, enlarged by whole pixels where it is larger.
for entry in "16 arrow-16 100" "32 arrow-32 100" "48 arrow-16 300" "256 arrow-32 800"; do
    read -r size picture percent <<<"$entry"
    convert "$pictures/$picture.xpm" -scale "$percent%" "$work/want-$size.png"
    differ=$(compare -metric AE "$work"/torvix_*_"${size}x${size}x32.png" "$work/want-$size.png" null: 2>&1) ||
        fail "the $size px icon differs from $picture.xpm in $differ pixels"
done

# The version resource's strings, one a line, each name followed by its value.
value() { "$strings" --encoding=l "$exe" | awk -v name="$1" 'found { print; exit } $0 == name { found = 1 }'; }
[ "$(value ProductName)" = Torvix ] || fail "ProductName is '$(value ProductName)'"
[ "$(value ProductVersion)" = "$version" ] || fail "ProductVersion is '$(value ProductVersion)', not $version"
[ "$(value FileVersion)" = "$version" ] || fail "FileVersion is '$(value FileVersion)', not $version"
[ "$(value CompanyName)" = "The Torvix developers" ] || fail "CompanyName is '$(value CompanyName)'"
echo "torvix.exe: a window program, its icon at $sizes, Torvix $version by The Torvix developers"
