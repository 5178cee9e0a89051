#!/usr/bin/env bash
# Makes Torvix's source tarball, torvix-VERSION.tar.xz, from a commit: its
# tree without debian/, under the folder torvix-VERSION/.
# Usage: source-tarball.sh [COMMIT [OUTDIR]]   (default: HEAD, this folder)
# VERSION is what the commit's CMakeLists.txt gives project(); the path of
# the tarball is the last line printed. The same commit gives the same bytes
# whoever makes it, whatever the checkout's file modes and the umask: git
# archive writes the commit's files from git's own store, in git's order,
# each dated the commit's time (its SOURCE_DATE_EPOCH) and owned by root,
# and xz compresses in one thread with fixed settings. Debian's source
# package takes this very file as its torvix_VERSION.orig.tar.xz.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
outdir=${2:-.}

version=$(git -C "$repo" show "$commit:CMakeLists.txt" |
    sed -n 's/^project(Torvix VERSION \([0-9][0-9.]*\)[ )].*/\1/p')
[ -n "$version" ] || { echo "source-tarball.sh: no project() version in $commit's CMakeLists.txt" >&2; exit 1; }

mkdir -p "$outdir"
tarball=$outdir/torvix-$version.tar.xz
# What a user's or the system's git settings could change in the files or
# their modes is set here: no line-ending conversion, no attributes file
# beside the tree's own, the archive's umask 022.
git -C "$repo" -c tar.umask=022 -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null \
    archive --format=tar --prefix="torvix-$version/" "$commit" -- ':(exclude)debian' |
    xz -T1 -6 --check=crc64 >"$tarball.tmp"
mv "$tarball.tmp" "$tarball"
echo "$tarball"
