#!/usr/bin/env bash
# Runs the README's test command, or another command, on the committed tree in
# a fresh Debian minbase root of the given release, as a new machine would.
# Usage: fresh-root.sh RELEASE [COMMAND...]
# RELEASE is any suite or codename the Debian archive serves. mmdebstrap
# makes the root in $TORVIX_ROOTS (default /var/tmp/torvix-roots)/RELEASE,
# mounts what the command needs and runs it there from a hook; the root is
# kept for a look inside until the next run. An apt option in $TORVIX_APTOPT
# goes into the root's apt settings, e.g. Acquire::Check-Valid-Until "false"
# for a mirror that is a snapshot older than the clock.
set -euo pipefail
# Bash reads a script as it runs it: the braces make it read this one whole
# first, so a change to the tree during a long run cannot derail it.
{
# mmdebstrap runs this as a hook, with the new root at $2: the command runs
# in it as CI runs it (root, CI=true, no display, nothing of this shell's
# setting); what the report needs goes to $TORVIX_REPORT.
if [ "${1:-}" = --hook ]; then
    root=$2
    inside() {
        chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM=dumb CI=true "$@"
    }
    count() { inside dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
    count >"$TORVIX_REPORT/before"
    echo "fresh-root: Debian $(cat "$root/etc/debian_version") ($TORVIX_CAPTION), $(cat "$TORVIX_REPORT/before") packages"
    command=()
    eval "command=($TORVIX_COMMAND)"
    started=$SECONDS
    status=0
    inside bash -c 'cd /root/torvix && "$@"' fresh-root "${command[@]}" </dev/null || status=$?
    echo "$((SECONDS - started)) $status" >"$TORVIX_REPORT/command"
    count >"$TORVIX_REPORT/after"
    exit 0
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
roots=${TORVIX_ROOTS:-/var/tmp/torvix-roots}
release=${1:-}
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "usage: $0 RELEASE [COMMAND...]" >&2; exit 2; }
shift
[ $# -gt 0 ] || set -- bash scripts/test.sh
if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-root.sh: run it as root: the command runs as root in the new root" >&2
    exit 1
fi
bash "$repo/scripts/install-deps.sh" roots

# Unshare mode makes the root in mount, process and IPC namespaces of its
# own, so every mount, and every process the command leaves behind, ends
# with mmdebstrap. Where namespaces are refused, root mode mounts in the
# machine's own and unmounts as mmdebstrap ends.
mode=unshare
unshare --mount --pid --fork true 2>/dev/null || mode=root

# Each release's root is used by one run at a time.
mkdir -p "$roots/cache/$release"
exec 9>"$roots/$release.lock"
flock 9
root=$roots/$release
rm -rf --one-file-system "$root"

TORVIX_REPORT=$(mktemp -d)
trap 'rm -rf "$TORVIX_REPORT"' EXIT
git -C "$repo" archive --prefix=torvix/ -o "$TORVIX_REPORT/tree.tar" HEAD
# The hook is this script again, as it was when the run began.
cp "$0" "$TORVIX_REPORT/fresh-root.sh"
TORVIX_COMMAND=$(printf '%q ' "$@")
TORVIX_CAPTION="$release, tree at $(git -C "$repo" rev-parse --short HEAD); running: $*"
export TORVIX_REPORT TORVIX_COMMAND TORVIX_CAPTION

# A machine behind a proxy that inspects TLS trusts the proxy's authority
# from /usr/local/share/ca-certificates; the root trusts what the machine
# trusts, or npm's registry would be out of its reach.
local_cas=()
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    local_cas=(--include=ca-certificates
        --customize-hook='sync-in /usr/local/share/ca-certificates /usr/local/share/ca-certificates'
        --customize-hook='chroot "$1" update-ca-certificates >/dev/null')
fi

started=$SECONDS
# The minimal system's packages are kept in cache/RELEASE beside the roots,
# as mmdebstrap's manual shows, so that a run downloads only what has
# changed since; the root itself is new every time.
mmdebstrap --mode="$mode" --variant=minbase --skip=essential/unlink ${TORVIX_APTOPT:+--aptopt="$TORVIX_APTOPT"} \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
    --setup-hook="sync-in $roots/cache/$release /var/cache/apt/archives" \
    --customize-hook="sync-out /var/cache/apt/archives $roots/cache/$release" \
    ${local_cas[@]+"${local_cas[@]}"} \
    --customize-hook="tar-in $TORVIX_REPORT/tree.tar /root" \
    --customize-hook="bash $TORVIX_REPORT/fresh-root.sh --hook \"\$1\"" \
    "$release" "$root" ${TORVIX_MIRROR:+"$TORVIX_MIRROR"} || true

if [ ! -s "$TORVIX_REPORT/after" ]; then
    echo "fresh-root: mmdebstrap could not make or enter a $release root" >&2
    exit 1
fi
read -r took status <"$TORVIX_REPORT/command"
echo "fresh-root: $release: $(cat "$TORVIX_REPORT/before") packages at the start," \
    "$(cat "$TORVIX_REPORT/after") at the end; the command took $took s," \
    "the whole run $((SECONDS - started)) s; exit status $status"
exit "$status"
}
