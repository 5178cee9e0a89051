#!/usr/bin/env bash
# Makes a release of Torvix from this tree's commit, on a Debian machine:
# installs what is missing and leaves in dist/
#   torvix-VERSION.tar.xz             the source, from the commit
#   torvix_VERSION-REV.dsc, .debian.tar.xz, .orig.tar.xz (the same bytes as
#                                     the source tarball): the Debian source package
#   torvix*_VERSION-REV_ARCH.deb      the Debian package(s), and the .buildinfo
#                                     that says what built them
#   torvix-VERSION-web.zip            the web page
#   torvix-VERSION-setup.exe, torvix-VERSION-win64.zip   for Windows
#   SHA256SUMS                        over all of them
# VERSION is what CMakeLists.txt gives project(). Every date inside them is
# the commit's time (SOURCE_DATE_EPOCH), so the same commit gives the same
# bytes whoever builds it, wherever and whenever; only the .buildinfo, which
# records the build, differs. docs/releases.md tells how to check a release.
# The tests are not run here beyond the Debian package's own: run the test
# command and scripts/windows.sh on the commit first.
set -euo pipefail
{
cd "$(dirname "$0")/.."
started=$SECONDS

if ! git rev-parse --verify -q HEAD >/dev/null; then
    echo "release.sh: a release is made from a git commit, and $(pwd) is not a git checkout" >&2
    exit 1
fi
if [ -n "$(git status --porcelain)" ]; then
    echo "release.sh: the tree has changes that are not committed, and a release is made from a" \
        "commit alone: commit them, or stash them (git stash -u), and run it again:" >&2
    git status --short >&2
    exit 1
fi

commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(Torvix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
echo "release.sh: Torvix $version from $commit, dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')"

for what in package web windows; do
    bash scripts/install-deps.sh "$what"
done

rm -rf dist
mkdir dist
bash scripts/source-tarball.sh "$commit" dist

# Each kind of artefact comes from its own command, which leaves it in its
# build folder.
step=$SECONDS
bash scripts/package.sh "$commit"
deb_took=$((SECONDS - step))
shopt -s nullglob
debian=(build-deb/*.dsc build-deb/*.debian.tar.* build-deb/*.orig.tar.* build-deb/*.deb build-deb/*.buildinfo)
shopt -u nullglob
[ ${#debian[@]} -gt 0 ] || { echo "release.sh: scripts/package.sh left no package in build-deb/" >&2; exit 1; }
cp "${debian[@]}" dist/

step=$SECONDS
bash scripts/web.sh build
web_took=$((SECONDS - step))
cp "build-web/torvix-$version-web.zip" dist/

step=$SECONDS
bash scripts/windows.sh build
windows_took=$((SECONDS - step))
cp "build-win/torvix-$version-setup.exe" "build-win/torvix-$version-win64.zip" dist/

(cd dist && LC_ALL=C && files=(*) && sha256sum "${files[@]}" >SHA256SUMS)

echo
echo "Torvix $version, from $commit, in dist/:"
(cd dist && LC_ALL=C && for f in *; do printf '  %-44s %10d bytes\n' "$f" "$(stat -c %s "$f")"; done)
echo "  the Debian package: ${deb_took} s; the web page: ${web_took} s; Windows: ${windows_took} s;" \
    "$((SECONDS - started)) s in all"
}
