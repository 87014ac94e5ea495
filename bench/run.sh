#!/usr/bin/env bash
# Builds the benchmarks with Release flags, runs them all and writes
# bench/RESULTS.md: the machine and each goal with its figures and ratio.
# Never run by the tests or CI. Results are noisier while the machine is
# busy: run it on a quiet machine.
#
# The lifecycle's yardstick is libcups parsing a real multifunction
# printer's PPD, which the driver program of Debian's
# printer-driver-postscript-hp makes (installed here when missing).
#
# BENCH_BUILD_DIR: the build directory (build-bench); BENCH_REPETITIONS: the
# repetitions of each measure, whose median is reported (10; the fetch's
# goal fixes its own five). The opening's scheduler reads its thousand queues'
# PPDs as it starts, which takes a minute or two. The watch's measures run
# once, over idle minutes: about four minutes in all.
set -euo pipefail
cd "$(dirname "$0")/.."
ppd_package=printer-driver-postscript-hp
ppd_driver=/usr/lib/cups/driver/postscript-hp
ppd_uri=postscript-hp:0/ppd/hplip/HP/hp-color_laserjet_4730mfp-ps.ppd
./scripts/install-deps.sh "$ppd_package"

build="${BENCH_BUILD_DIR:-build-bench}"
repetitions="${BENCH_REPETITIONS:-10}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target bench-lifecycle bench-folders bench-fetch bench-opening bench-held bench-watch \
  bench-agent bench-report

out="$build/bench-results"
rm -rf "$out"
mkdir -p "$out"
mfp_ppd="$out/${ppd_uri##*/}"
"$ppd_driver" cat "$ppd_uri" >"$mfp_ppd"
export ORVANE_BENCH_MFP_PPD="$mfp_ppd"
for program in lifecycle folders fetch opening held; do
  echo "== bench-$program"
  "$build/bin/bench-$program" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$program.json" --benchmark_out_format=json
done
echo "== bench-watch"
"$build/bin/bench-watch" --benchmark_out="$out/watch.json" --benchmark_out_format=json
echo "== bench-agent"
"$build/bin/bench-agent" --benchmark_out="$out/agent.json" --benchmark_out_format=json

"$build/bin/bench-report" bench/RESULTS.md \
  "$out/lifecycle.json" "$out/folders.json" "$out/fetch.json" "$out/opening.json" \
  "$out/held.json" "$out/watch.json" "$out/agent.json"
echo "== bench/RESULTS.md"
cat bench/RESULTS.md
