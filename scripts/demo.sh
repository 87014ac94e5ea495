#!/usr/bin/env bash
# The main job: a Print dialog on the bundled defaults prints the typical
# job (retention on, hold after print, pass code 1234), shows the print
# settings the panel wrote, and then the driver's view of them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --target pde-host pde-decode >/dev/null
demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
echo "== The print settings of the job"
build/bin/pde-host --settings "$demo/settings.json" --prefs-dir "$demo/preferences" "$@"
echo
echo "== What the printer's driver reads from them"
build/bin/pde-decode "$demo/settings.json"
