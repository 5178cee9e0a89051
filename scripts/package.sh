#!/usr/bin/env bash
# Builds Torvix's Debian source package from a commit and, unless --source
# is given, its binary packages for this machine's release, and checks them
# with this machine's lintian.
# Usage: package.sh [--source] [COMMIT [OUTDIR]]   (default: HEAD, build-deb)
# What it makes lands in OUTDIR, VERSION being the upstream version and
# REVISION the Debian revision of debian/changelog's latest entry:
#   torvix_VERSION.orig.tar.xz               scripts/source-tarball.sh's
#                                            torvix-VERSION.tar.xz, renamed
#   torvix_VERSION-REVISION.dsc, torvix_VERSION-REVISION.debian.tar.xz
#   torvix_VERSION-REVISION_ARCH.deb, torvix-dbgsym_VERSION-REVISION_ARCH.deb
#   torvix_VERSION-REVISION_ARCH.buildinfo, torvix_VERSION-REVISION_ARCH.changes
# with the unpacked source tree beside them in torvix-VERSION/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
binary=yes
if [ "${1:-}" = --source ]; then
    binary=
    shift
fi
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
outdir=$(mkdir -p "${2:-$repo/build-deb}" && cd "${2:-$repo/build-deb}" && pwd)
[ -z "$binary" ] || bash "$repo/scripts/install-deps.sh" package
if [ $# -eq 0 ] && [ -n "$(git -C "$repo" status --porcelain)" ]; then
    echo "package.sh: the tree has uncommitted changes, which the package leaves out: it is made of" \
        "the commit $(git -C "$repo" rev-parse --short "$commit")" >&2
fi

version=$(git -C "$repo" show "$commit:debian/changelog" | dpkg-parsechangelog -l- -S Version)
upstream=${version#*:}
upstream=${upstream%-*}
rm -rf "$outdir"/torvix[-_]*
tarball=$(bash "$repo/scripts/source-tarball.sh" "$commit" "$outdir")
mv "$tarball" "$outdir/torvix_$upstream.orig.tar.xz"
tree=$outdir/torvix-$upstream
tar -xJf "$outdir/torvix_$upstream.orig.tar.xz" -C "$outdir"
git -C "$repo" -c tar.umask=022 archive "$commit" debian | tar -x -C "$tree"
# A user's umask narrows the modes tar gives what it unpacks: they are set
# back to the archive's, which the .debian.tar.xz records.
chmod -R u+rwX,go=rX "$tree"

if [ -z "$binary" ]; then
    (cd "$outdir" && dpkg-source --build "torvix-$upstream")
    echo "source package: $outdir/torvix_$version.dsc"
    exit
fi
(cd "$tree" && dpkg-buildpackage -us -uc -J"$(nproc)")
# The package follows Debian testing's policy and its lintian overrides
# name testing's tags (scripts/check-package.sh runs testing's lintian). An
# older release's lintian knows neither: what it says of them alone is
# left out.
changes=$(echo "$outdir"/torvix_"$version"_*.changes)
echo "lintian $changes:"
lintian --display-info --fail-on error,warning \
    --suppress-tags newer-standards-version,alien-tag,duplicate-override-context,unused-override "$changes"
echo "built in $outdir: $(cd "$outdir" && echo torvix_"$version".dsc torvix*_"$version"_*.deb)"
