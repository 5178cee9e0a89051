#!/usr/bin/env bash
# Builds the Debian package of Torvix for this machine's release, from a copy
# of the tree in build-deb/, and checks it with lintian. The package lands in
# build-deb/torvix_VERSION_amd64.deb (VERSION is CMake's project version).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package

# dpkg-buildpackage leaves its results beside the source tree, so it builds
# a copy of the tree inside build-deb/ rather than the tree itself.
rm -rf build-deb
mkdir -p build-deb/torvix
tar -c --exclude='./build*' --exclude=./.git . | tar -x -C build-deb/torvix
(cd build-deb/torvix && dpkg-buildpackage -us -uc -b -J"$(nproc)")

changes=$(echo build-deb/torvix_*_amd64.changes)
echo "lintian $changes:"
lintian --display-info --fail-on error,warning "$changes"
echo "built: $(echo build-deb/torvix_*_amd64.deb)"
