#!/usr/bin/env bash
# Proves the Debian package on a release as the archive proves packages:
# sbuild builds it from the committed tree's source package in a fresh root
# and runs lintian on it, and autopkgtest installs what it built in another
# fresh root and runs debian/tests there. Both roots are mmdebstrap's
# tarballs, and both tools run in unshare mode, in user namespaces.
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
git -C "$repo" archive --prefix="torvix-$version/" HEAD | tar -x
dpkg-source --build "torvix-$version" >source.log 2>&1 || { cat source.log >&2; exit 1; }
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
    --build-dir="$out" --jobs="$(nproc)" --run-lintian --lintian-opt=--fail-on=error,warning --lintian-opt=--display-info \
    --no-run-piuparts --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade \
    "$dsc" >sbuild.out 2>&1 || status=$?
logs=("$out"/torvix_"$version"_*.build)
log=${logs[0]}
lintian=$(sed -n 's/^Lintian: *//p' "$log" | tail -n1)
tests=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n1)
step "sbuild: exit status $status, ${tests:-no test summary}, lintian: ${lintian:-did not run} ($((SECONDS - at)) s; log $log)"
# Lintian's verdict is pass, or info for notes alone; with --fail-on, any
# warning or error ends lintian with the status sbuild reads as "error".
tags=$(sed -n '/^Running lintian\.\.\./,/^+-/p' "$log" | grep -E '^[EWIPX]: ' || true)
[ -z "$tags" ] || echo "$tags"
if [ "$status" -ne 0 ] || [[ ! $lintian =~ ^(pass|info)$ ]]; then
    [ -n "$tags" ] || tail -n 40 "$log" >&2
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
step "torvix $version builds, passes lintian and its autopkgtests on $release; $((SECONDS - started)) s in all"
exit
}
