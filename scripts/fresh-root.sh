#!/usr/bin/env bash
# Runs the README's test command, or another command, on the committed tree in
# a fresh Debian minbase root of the given release, as a new machine would.
# Usage: fresh-root.sh [--copy FILE]... bookworm|trixie [COMMAND...]
# The root is made in $TORVIX_ROOTS (default /var/tmp/torvix-roots)/RELEASE
# and kept after the run for a look inside; the next run starts it afresh.
set -euo pipefail
# Bash reads a script as it runs it: the braces make it read this one whole
# first, so a change to the tree during a long run cannot derail it.
{
repo=$(cd "$(dirname "$0")/.." && pwd)
roots=${TORVIX_ROOTS:-/var/tmp/torvix-roots}

usage() { echo "usage: $0 [--copy FILE]... bookworm|trixie [COMMAND...]" >&2; exit 2; }

# Files to put beside the tree in the root, e.g. a package to install there.
copies=()
while [ "${1:-}" = --copy ]; do
    [ -f "${2:-}" ] || { echo "fresh-root.sh: no such file: ${2:-}" >&2; exit 2; }
    copies+=("$(realpath "$2")")
    shift 2
done
release=${1:-}
case "$release" in
bookworm | trixie) shift ;;
*) usage ;;
esac
[ $# -gt 0 ] || set -- bash scripts/test.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-root.sh: run it as root: it builds a root file system and enters it" >&2
    exit 1
fi
command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q debootstrap

# Each release's root is used by one run at a time.
mkdir -p "$roots/cache"
exec 9>"$roots/$release.lock"
flock 9

# The same Debian mirror as this machine's apt, or debootstrap's own default.
mirror=${TORVIX_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -oE 'https?://[^[:space:]]+/debian/?([[:space:]]|$)' | head -n1 | tr -d '[:space:]' || true)}

started=$SECONDS

# The minbase system is made once per release and kept as a tarball (delete
# it to make it anew): a run starts from a copy of it, so every run is on a
# fresh root all the same.
base=$roots/cache/$release-minbase.tar
if [ ! -s "$base" ]; then
    echo "fresh-root: making the $release minbase system (once; kept in $base)"
    fresh=$roots/cache/$release.new
    rm -rf --one-file-system "$fresh"
    # debootstrap mounts /proc and friends in the new root: a private mount
    # namespace takes them away with it whatever happens.
    unshare --mount --propagation private \
        debootstrap --variant=minbase "$release" "$fresh" ${mirror:+"$mirror"}
    tar -C "$fresh" -cf "$base.new" .
    mv "$base.new" "$base"
    rm -rf --one-file-system "$fresh"
fi

root=$roots/$release
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" -xf "$base"

commit=$(git -C "$repo" rev-parse --short HEAD)
git -C "$repo" archive --prefix=torvix/ HEAD | tar -C "$root/root" -x
for f in ${copies[@]+"${copies[@]}"}; do
    cp "$f" "$root/root/torvix/"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# Packages must not start their services in a root that no init runs.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

count_packages() {
    chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'
}
before=$(count_packages)
echo "fresh-root: Debian $(cat "$root/etc/debian_version") ($release), $before packages," \
    "tree at $commit; running: $*"

# Enters the root in mount, process and IPC namespaces of its own: the mounts
# vanish with it and no process started inside outlives the command.
enter_root() {
    local root=$1
    shift
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs -o mode=755 dev "$root/dev"
    local node
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    # As CI runs: root, CI=true, no display, nothing of this shell's setting.
    chroot "$root" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb CI=true \
        bash -c 'cd /root/torvix && "$@"' fresh-root "$@" </dev/null
}

status=0
command_started=$SECONDS
unshare --mount --pid --ipc --fork --propagation private \
    bash -c "$(declare -f enter_root); enter_root \"\$@\"" enter_root "$root" "$@" || status=$?
command_took=$((SECONDS - command_started))

after=$(count_packages)
echo "fresh-root: $release: $before packages at the start, $after at the end;" \
    "the command took ${command_took} s, the whole run $((SECONDS - started)) s;" \
    "exit status $status"
exit "$status"
}
