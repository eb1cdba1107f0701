#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any is missing. Safe to run again: with everything present it does nothing.
# Usage: scripts/deps.sh [app|test|bench]
set -euo pipefail

app_packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
              fonts-liberation2)
test_packages=(xvfb xauth dbus at-spi2-core python3-pyatspi python3-gi gir1.2-atspi-2.0
               desktop-file-utils appstream dpkg-dev file strace x11-utils xdotool
               fonts-dejavu-core python3-xlib)

# The benchmarks' instruction counts come from callgrind.
bench_packages=(valgrind)

wanted=("${app_packages[@]}")
case "${1:-app}" in
  app) ;;
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [app|test|bench]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "morvalen: this machine has no apt-get; install these packages (Debian 12 names) and run again:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
