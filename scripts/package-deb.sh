#!/usr/bin/env bash
# Builds the Debian package build/veldrake_VERSION_ARCH.deb from the Release
# build (installing the packages the build needs first) and has lintian
# judge it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
(cd build && cpack -G DEB)
deb=$(ls -t build/veldrake_*.deb | head -1)
lintian --fail-on error,warning "$deb"
echo "$deb"
