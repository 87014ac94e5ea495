#!/usr/bin/env bash
# The main job: a Print dialog on the bundled defaults prints the typical
# job (retention on, hold after print, pass code 1234) and shows the print
# settings the driver receives.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --target pde-host >/dev/null
build/bin/pde-host "$@"
