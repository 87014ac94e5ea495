#!/usr/bin/env bash
# Builds the Debian package of the programs, the plug-in and their data into
# build/ and checks it with lintian, which must report no error and no warning.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build -j"$(nproc)" --target orvane-installed
(cd build && cpack -G DEB)
package=$(ls -t build/*.deb | head -n 1)
lintian --fail-on error,warning "$package"
echo "$package"
