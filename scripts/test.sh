#!/usr/bin/env bash
# Builds everything and runs every test; runs clang-tidy over the sources;
# then builds it again in build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole suite there too. LINT=0 skips
# the lint and SANITIZE=0 the second pass.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
if [[ "${LINT:-1}" != 0 ]]; then
  ./scripts/lint.sh
fi
if [[ "${SANITIZE:-1}" != 0 ]]; then
  BUILD_DIR=build-sanitize CMAKE_ARGS="-DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCHMARKS=OFF" \
    ./scripts/build.sh
  (cd build-sanitize && ctest --output-on-failure -j"$(nproc)")
fi
