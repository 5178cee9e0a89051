#!/usr/bin/env bash
# Runs the README's test command, or another command, on the committed tree in
# a fresh Debian minbase root of the given release, as a new machine would.
# Usage: fresh-root.sh RELEASE [COMMAND...]
# RELEASE is any suite or codename the Debian archive serves (stable, testing,
# trixie, ...). mmdebstrap makes the root in $TORVIX_ROOTS (default
# /var/tmp/torvix-roots)/RELEASE, mounts what the command needs and runs it
# there from a hook; the root is kept after the run for a look inside, and
# the next run makes it afresh. An apt option in $TORVIX_APTOPT goes into
# the root's apt settings, e.g. Acquire::Check-Valid-Until "false" for a
# mirror that is a snapshot older than the clock.
set -euo pipefail
# Bash reads a script as it runs it: the braces make it read this one whole
# first, so a change to the tree during a long run cannot derail it.
{
# mmdebstrap runs this as a hook, with the new root mounted at $2: the
# command runs in it as CI runs it (root, CI=true, no display, nothing of
# this shell's setting), and what the report needs is left in
# /root/fresh-root for the copy-out hook.
if [ "${1:-}" = --hook ]; then
    root=$2
    out=$root/root/fresh-root
    mkdir "$out"
    inside() {
        chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM=dumb CI=true "$@"
    }
    count() { inside dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
    count >"$out/before"
    echo "fresh-root: Debian $(cat "$root/etc/debian_version") ($TORVIX_CAPTION), $(cat "$out/before") packages"
    command=()
    eval "command=($TORVIX_COMMAND)"
    started=$SECONDS
    status=0
    inside bash -c 'cd /root/torvix && "$@"' fresh-root "${command[@]}" </dev/null || status=$?
    echo $((SECONDS - started)) >"$out/took"
    echo "$status" >"$out/status"
    count >"$out/after"
    exit 0
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
roots=${TORVIX_ROOTS:-/var/tmp/torvix-roots}

release=${1:-}
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "usage: $0 RELEASE [COMMAND...]" >&2; exit 2; }
shift
[ $# -gt 0 ] || set -- bash scripts/test.sh

bash "$repo/scripts/install-deps.sh" roots

# Unshare mode makes the root in mount, process and IPC namespaces of its own
# (and as an ordinary user in a user namespace too), so every mount, and
# every process the command leaves behind, ends with mmdebstrap. Root mode,
# where namespaces are refused, mounts in the machine's own namespace and
# unmounts as mmdebstrap ends.
mode=unshare
if [ "$(id -u)" -eq 0 ]; then
    unshare --mount --pid --fork true 2>/dev/null || mode=root
elif ! unshare --user --map-root-user true 2>/dev/null || ! grep -q "^$(id -un):" /etc/subuid; then
    echo "fresh-root.sh: this user cannot make a root in a user namespace" \
        "(no range in /etc/subuid, or namespaces refused): run it as root" >&2
    exit 1
fi

# Each release's root is used by one run at a time.
mkdir -p "$roots/cache/$release"
exec 9>"$roots/$release.lock"
flock 9
root=$roots/$release
if [ -e "$root" ]; then
    # A root made by an ordinary user belongs to its user namespace's ids.
    if [ "$(id -u)" -eq 0 ]; then rm -rf --one-file-system "$root"; else mmdebstrap --unshare-helper rm -rf "$root"; fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
git -C "$repo" archive --prefix=torvix/ -o "$work/tree.tar" HEAD
chmod 644 "$work/tree.tar"
commit=$(git -C "$repo" rev-parse --short HEAD)

TORVIX_COMMAND=$(printf '%q ' "$@")
TORVIX_CAPTION="$release, tree at $commit; running: $*"
export TORVIX_COMMAND TORVIX_CAPTION
# The hook below is this script again: a copy that the root's user can read.
cp "$0" "$work/fresh-root.sh"

started=$SECONDS
# The packages of the minimal system are kept in cache/RELEASE beside the
# roots, as mmdebstrap's manual shows, so that a run downloads only what has
# changed since; the root itself is new every time.
status=0
mmdebstrap --mode="$mode" --variant=minbase --skip=essential/unlink ${TORVIX_APTOPT:+--aptopt="$TORVIX_APTOPT"} \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
    --setup-hook="sync-in $roots/cache/$release /var/cache/apt/archives" \
    --customize-hook="sync-out /var/cache/apt/archives $roots/cache/$release" \
    --customize-hook="tar-in $work/tree.tar /root" \
    --customize-hook="bash $work/fresh-root.sh --hook \"\$1\"" \
    --customize-hook="copy-out /root/fresh-root $work" \
    "$release" "$root" ${TORVIX_MIRROR:+"$TORVIX_MIRROR"} || status=$?

if [ "$status" -ne 0 ] || [ ! -s "$work/fresh-root/status" ]; then
    echo "fresh-root: mmdebstrap could not make or enter the $release root (exit status $status)" >&2
    exit 1
fi
read -r before <"$work/fresh-root/before"
read -r after <"$work/fresh-root/after"
read -r status <"$work/fresh-root/status"
read -r took <"$work/fresh-root/took"
echo "fresh-root: $release: $before packages at the start, $after at the end;" \
    "the command took $took s, the whole run $((SECONDS - started)) s;" \
    "exit status $status"
exit "$status"
}
