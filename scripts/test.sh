#!/usr/bin/env bash
# Builds everything and runs every test, and the contract tests once more in
# build-otherkey with another fixed key; runs clang-tidy over the sources;
# then builds it again in build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole suite there too. LINT=0 skips
# the lint and SANITIZE=0 the second pass.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
# A distributor builds with the key their driver shares: the contract tests
# hold for any key, so they run once more with another.
BUILD_DIR=build-otherkey \
  CMAKE_ARGS="-DORVANE_FIXED_KEY=0F1E2D3C4B5A69788796A5B4C3D2E1F0 -DORVANE_BUILD_BENCHMARKS=OFF" \
  ./scripts/build.sh --target test-settings
build-otherkey/bin/test-settings
if [[ "${LINT:-1}" != 0 ]]; then
  ./scripts/lint.sh
fi
if [[ "${SANITIZE:-1}" != 0 ]]; then
  BUILD_DIR=build-sanitize CMAKE_ARGS="-DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCHMARKS=OFF" \
    ./scripts/build.sh
  (cd build-sanitize && ctest --output-on-failure -j"$(nproc)")
fi
