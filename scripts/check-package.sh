#!/usr/bin/env bash
# Proves the Debian package on a release as the archive proves packages:
# sbuild builds it from the committed tree's source package in a fresh root;
# Debian testing's lintian, in a root of its own, reads the source and the
# binary packages with every tag shown, pedantic ones too; piuparts
# installs, removes and purges the package in a fresh root and finds nothing
# left behind; and autopkgtest installs it in another and runs debian/tests
# there. The roots are mmdebstrap's, and sbuild, autopkgtest and the lintian
# root run in unshare mode, in user namespaces; piuparts takes root.
# Usage: check-package.sh RELEASE   (any suite or codename the archive serves)
# What it makes goes to $TORVIX_ROOTS (default /var/tmp/torvix-roots)/
# check-RELEASE; an apt option in $TORVIX_APTOPT goes into both roots, as
# for fresh-root.sh.
set -euo pipefail
# Bash reads a script as it runs it: the braces make it read this one whole
# first, so a change to the tree during a long run cannot derail it.
{
repo=$(cd "$(dirname "$0")/.." && pwd)
roots=${TORVIX_ROOTS:-/var/tmp/torvix-roots}
release=${1:-}
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "usage: $0 RELEASE" >&2; exit 2; }

bash "$repo/scripts/install-deps.sh" check
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    echo "check-package.sh: sbuild and autopkgtest work in user namespaces, for which $user" \
        "needs a range of ids in /etc/subuid and /etc/subgid (adduser gives one to each new" \
        "user): sudo usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user" >&2
    exit 1
fi

# shellcheck source=../tests/xvfb-lib.sh
. "$repo/tests/xvfb-lib.sh"
out=$roots/check-$release
rm -rf "$out"
# The namespaces' users read the tarballs and the source from here.
mkdir -p "$out"
chmod 755 "$out"
cd "$out"
started=$SECONDS

# The source package of the committed tree.
version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
distribution=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Distribution)
bash "$repo/scripts/package.sh" --source HEAD "$out" >source.log 2>&1 || { cat source.log >&2; exit 1; }
dsc=$out/torvix_$version.dsc
step "source package $(basename "$dsc") from $(git -C "$repo" rev-parse --short HEAD)"

# The build root is what Debian's build daemons start from (buildd:
# build-essential); the test root a minimal system, as a new machine has.
for variant in buildd minbase; do
    mmdebstrap --quiet --variant="$variant" ${TORVIX_APTOPT:+--aptopt="$TORVIX_APTOPT"} \
        "$release" "$out/$release-$variant.tar" || { step "mmdebstrap could not make the $variant root"; exit 1; }
done
step "$release roots made by mmdebstrap ($((SECONDS - started)) s)"

at=$SECONDS
status=0
sbuild --chroot-mode=unshare --chroot="$out/$release-buildd.tar" --dist="$distribution" \
    --build-dir="$out" --jobs="$(nproc)" --no-run-lintian \
    --no-run-piuparts --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade \
    "$dsc" >sbuild.out 2>&1 || status=$?
logs=("$out"/torvix_"$version"_*.build)
log=${logs[0]}
tests=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n1)
step "sbuild: exit status $status, ${tests:-no test summary} ($((SECONDS - at)) s; log $log)"
if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    exit 1
fi
changes=$(cd "$out" && echo torvix_"$version"_*.changes)

# Lintian as Debian's archive runs it today, whatever the release built
# for: every tag it has, overridden ones marked, and any tag not overridden
# fails the check.
at=$SECONDS
mkdir -p "$out/lint"
cp "$dsc" "$out"/torvix_"${version%-*}".orig.tar.xz "$out"/torvix_"$version".debian.tar.xz \
    "$out/$changes" "$out"/*.deb "$out"/torvix_"$version"_*.buildinfo "$out/lint/"
status=0
mmdebstrap --quiet --variant=apt --include=lintian ${TORVIX_APTOPT:+--aptopt="$TORVIX_APTOPT"} \
    --customize-hook="copy-in $out/lint /tmp" \
    --customize-hook="chroot \"\$1\" sh -c 'cd /tmp/lint && lintian --version && lintian -EvIL +pedantic --show-overrides --tag-display-limit 0 \
        torvix_$version.dsc $changes' >$out/lintian.out 2>&1 || true" \
    testing /dev/null || status=$?
lintian_version=$(sed -n 's/^Lintian v//p' lintian.out)
tags=$(grep -E '^[EWIPXCO]: ' lintian.out || true)
open=$(grep -E '^[EWIPXC]: ' lintian.out || true)
step "lintian ${lintian_version:-did not run} of Debian testing, -EvIL +pedantic: $(grep -c '^O: ' lintian.out || true) tags overridden," \
    "$(grep -cE '^[EWIPXC]: ' lintian.out || true) not ($((SECONDS - at)) s)"
[ -z "$tags" ] || echo "$tags"
if [ "$status" -ne 0 ] || [ -z "$lintian_version" ] || [ -n "$open" ]; then
    [ -n "$lintian_version" ] || cat lintian.out >&2
    exit 1
fi

# Install, remove, purge: piuparts also checks that the package leaves no
# file behind. It unpacks its root with gzip, from a copy of the minimal one.
# Debian 13's debconf leaves the folder apt extracts templates into, which
# Debian 12's piuparts does not know to pass over.
at=$SECONDS
status=0
gzip -1 -c "$out/$release-minbase.tar" >"$out/$release-minbase.tgz"
piuparts --basetgz="$out/$release-minbase.tgz" --distribution="$release" --keep-sources-list \
    --ignore=/var/cache/debconf/tmp.ci/ --log-file="$out/piuparts.log" \
    "$out"/torvix_"$version"_*.deb >piuparts.out 2>&1 || status=$?
verdict=$(grep -oE '(PASS|FAIL): .*' "$out/piuparts.log" | tail -n1)
step "piuparts: exit status $status, ${verdict:-no verdict} ($((SECONDS - at)) s)"
if [ "$status" -ne 0 ]; then
    tail -n 40 "$out/piuparts.log" >&2
    exit 1
fi

at=$SECONDS
status=0
autopkgtest --apt-upgrade --output-dir="$out/autopkgtest" "$dsc" "$out"/*.deb \
    -- unshare --release "$release" --tarball "$out/$release-minbase.tar" >autopkgtest.out 2>&1 || status=$?
summary=$(sed -n '/@@@@@@@@@@@@@@@@@@@@ summary$/,$p' autopkgtest.out | tail -n +2 | xargs)
step "autopkgtest: exit status $status, ${summary:-no summary} ($((SECONDS - at)) s)"
if [ "$status" -ne 0 ]; then
    tail -n 60 autopkgtest.out >&2
    exit 1
fi
step "torvix $version builds, passes lintian, piuparts and its autopkgtests on $release; $((SECONDS - started)) s in all"
exit
}
