#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over the project's own
# sources, using the compile database of build/ (scripts/build.sh makes it).
# Any finding fails the run.
#
#   scripts/lint.sh [FILE...]     only the files given
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
[[ -f "$build/compile_commands.json" ]] || {
  echo "lint: no $build/compile_commands.json; run scripts/build.sh first" >&2
  exit 2
}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
[[ -n "$tidy" && -n "$runner" ]] || { echo "lint: clang-tidy not found" >&2; exit 2; }

if (($#)); then
  files=()
  for file in "$@"; do files+=("$(realpath "$file")"); done
else
  # The sources of the plug-in, its platform, the hosts and the tools.
  files=("$root/(device|host|platform|plugin|prefs|print|settings|tools|ui)/.*\.cpp$")
fi
# The quiet runner prints only the findings, always coloured (the colours
# are taken out); its status is non-zero on any.
"$runner" -quiet -clang-tidy-binary "$tidy" -p "$build" -j "${LINT_JOBS:-$(nproc)}" \
  "${files[@]}" 2>/dev/null | sed -u 's/\x1b\[[0-9;]*m//g'
