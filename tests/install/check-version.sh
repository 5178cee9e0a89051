#!/usr/bin/env bash
# Checks that the project's version, set once in CMakeLists.txt, is the one
# the Debian changelog, the AppStream release and the manual page give.
# Usage: check-version.sh VERSION debian/changelog METAINFO MANPAGE
set -euo pipefail

version=$1 changelog=$2 metainfo=$3 manpage=$4
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"

top=$(sed -n '1s/^torvix (\([^)]*\)).*/\1/p' "$changelog")
[ "$top" = "$version" ] ||
    fault "debian/changelog's latest entry is '$top', the project is $version: add an entry for $version"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fault "the AppStream entry has no release $version"
grep -q "^\.TH .*\"Torvix $version\"" "$manpage" ||
    fault "the manual page's title line does not give Torvix $version"

passed_all
echo "version $version everywhere"
