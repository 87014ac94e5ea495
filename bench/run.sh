#!/usr/bin/env bash
# Builds the benchmarks with Release flags, runs them all and writes
# bench/RESULTS.md: the machine and each goal with its figures and ratio.
# Never run by the tests or CI. Results are noisier while the machine is
# busy: run it on a quiet machine.
#
# BENCH_BUILD_DIR: the build directory (build-bench); BENCH_REPETITIONS: the
# repetitions of each measure, whose median is reported (10).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build="${BENCH_BUILD_DIR:-build-bench}"
repetitions="${BENCH_REPETITIONS:-10}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target bench-lifecycle bench-folders bench-fetch bench-report

out="$build/bench-results"
rm -rf "$out"
mkdir -p "$out"
for program in lifecycle folders fetch; do
  echo "== bench-$program"
  "$build/bin/bench-$program" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$program.json" --benchmark_out_format=json
done

"$build/bin/bench-report" bench/RESULTS.md \
  "$out/lifecycle.json" "$out/folders.json" "$out/fetch.json"
echo "== bench/RESULTS.md"
cat bench/RESULTS.md
