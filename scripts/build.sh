#!/usr/bin/env bash
# Configures and builds the tree in $BUILD_DIR (default build/); $CMAKE_ARGS
# adds to the configuration, e.g. CMAKE_ARGS=-DORVANE_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
"$(pwd)/scripts/install-deps.sh"
build="${BUILD_DIR:-build}"
read -r -a extra <<<"${CMAKE_ARGS:-}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${extra[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
