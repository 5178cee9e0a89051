#!/usr/bin/env bash
# Checks that the project's version, set once in CMakeLists.txt, is the one
# the Debian changelog (less its Debian revision), the AppStream release and
# the manual page give, and that the release's date there is the day of the
# changelog's latest entry.
# Usage: check-version.sh VERSION debian/changelog METAINFO MANPAGE
set -euo pipefail

version=$1 changelog=$2 metainfo=$3 manpage=$4
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"

# The source tarball carries no debian/: a build of it has only the date
# the build gave the release to hold the two files to.
date='[0-9-]*'
if [ -f "$changelog" ]; then
    # A Debian version is [EPOCH:]UPSTREAM[-REVISION].
    top=$(sed -n '1s/^torvix (\([^)]*\)).*/\1/p' "$changelog")
    upstream=${top#*:}
    upstream=${upstream%-*}
    [ "$upstream" = "$version" ] ||
        fault "debian/changelog's latest entry is '$top', the project is $version: add an entry for $version-1"
    day=$(sed -n '0,/^ -- /s/^ -- .*>  [A-Z][a-z][a-z], \([0-9]* [A-Z][a-z][a-z] [0-9]*\) .*/\1/p' "$changelog")
    date=$(date -d "$day" +%F) || fault "debian/changelog's latest entry has no date: '$day'"
fi
release=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
[[ $release =~ ^$version\ $date$ ]] || fault "the AppStream entry's release is '$release', not $version of $date"
day_of_release=${release#* }
grep -q "^\.TH TORVIX 6 $day_of_release \"Torvix $version\"" "$manpage" ||
    fault "the manual page's title line does not give Torvix $version of $day_of_release"

passed_all
echo "version $version everywhere"
