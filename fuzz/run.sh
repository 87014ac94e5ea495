#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a given time; any finding fails
# the run (non-zero status), and its input is kept beside the build.
#
#   fuzz/run.sh TARGET|all SECONDS     build, then run
#   fuzz/run.sh --build                build only
#   fuzz/run.sh --no-build TARGET|all SECONDS
#
# The build goes to $FUZZ_BUILD_DIR (default build/fuzz). Seeds come from
# fuzz/corpus/TARGET; what a run discovers is kept in the build's corpus/TARGET
# and findings in its findings/. FUZZ_CXX names the clang to use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"

usage() {
  sed -n '4,6s/^#  //p' "$0" >&2
  exit 2
}

targets() {
  for source in "$root"/fuzz/targets/*.cpp; do
    basename "$source" .cpp
  done
}

build_targets() {
  local cxx="${FUZZ_CXX:-}"
  if [[ -z "$cxx" ]]; then
    cxx=$(command -v clang++-14 || command -v clang++ || true)
  fi
  [[ -n "$cxx" ]] || { echo "fuzz: no clang++ found" >&2; exit 2; }
  local cc="${cxx/clang++/clang}"
  cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    >/dev/null
  cmake --build "$build" -j"$(nproc)"
}

# Runs one target for $2 seconds in a scratch directory of its own.
run_target() {
  local name=$1 seconds=$2
  local binary="$build/$name"
  [[ -x "$binary" ]] || { echo "fuzz: no target $name in $build" >&2; return 2; }
  local corpus="$build/corpus/$name" findings="$build/findings"
  mkdir -p "$corpus" "$findings"
  local scratch_base=/tmp
  # A file system in memory spares the disk the inputs' preference writes.
  [[ -d /dev/shm && -w /dev/shm ]] && scratch_base=/dev/shm
  local scratch
  scratch=$(mktemp -d "$scratch_base/orvane-fuzz-$name-XXXXXX")
  local dictionary=()
  [[ -f "$root/fuzz/dict/$name.dict" ]] && dictionary=(-dict="$root/fuzz/dict/$name.dict")
  local status=0
  echo "fuzz: $name for ${seconds}s"
  # Short allocation stacks and a smaller quarantine spare most of the
  # allocator's bookkeeping; every check stays, and a finding's input shows
  # the full stacks when run again on its own.
  ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=2:quarantine_size_mb=64}" \
    TMPDIR="$scratch" "$binary" "$corpus" "$root/fuzz/corpus/$name" "${dictionary[@]}" \
    -max_total_time="$seconds" -max_len=16384 -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" 2>"$scratch.log" || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch.log" || true
  if ((status != 0)); then
    tail -n 60 "$scratch.log" >&2
    echo "fuzz: $name found a fault (status $status); the input is in $findings" >&2
  fi
  rm -rf "$scratch" "$scratch.log"
  return "$status"
}

do_build=1
if [[ "${1:-}" == "--build" ]]; then
  build_targets
  exit 0
elif [[ "${1:-}" == "--no-build" ]]; then
  do_build=0
  shift
fi
(($# == 2)) || usage
which=$1 seconds=$2
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
if [[ "$which" == all ]]; then
  selected=$(targets)
else
  [[ -f "$root/fuzz/targets/$which.cpp" ]] || { echo "fuzz: no target $which" >&2; exit 2; }
  selected=$which
fi

((do_build)) && build_targets
failed=0
for name in $selected; do
  run_target "$name" "$seconds" || failed=1
done
exit "$failed"
