#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the hosts need, and
# any further packages named as arguments; quick when they are all there
# already.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libcups2-dev libssl-dev libcurl4-openssl-dev libpugixml-dev libplist-dev
  nlohmann-json3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  # Japanese glyphs for the dialog's screenshots, and Qt's own translations.
  fonts-ipafont-gothic qt6-translations-l10n
  # The CUPS tests start a scheduler of their own and administer its queues.
  cups-daemon cups-client
  # The driverless tests' IPP Everywhere printers (ippeveprinter, ipptool),
  # which need a D-Bus system bus of their own.
  cups-ipp-utils dbus-daemon
  # The tests check pde-dialog's desktop entry.
  desktop-file-utils
  # The Debian package: its dependencies, and the check of it.
  dpkg-dev lintian
  # The fuzz targets are built by clang with its libFuzzer runtime.
  clang-14 libclang-rt-14-dev
  # The lint.
  clang-tidy-14
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
