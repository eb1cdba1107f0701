#!/usr/bin/env bash
# Configures and builds the project in build/ (or $MORVALEN_BUILD_DIR).
# MORVALEN_WERROR=ON turns compiler warnings into errors; MORVALEN_SANITIZE=ON
# builds with AddressSanitizer and UndefinedBehaviorSanitizer (use another
# MORVALEN_BUILD_DIR for it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVALEN_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DMORVALEN_WERROR="${MORVALEN_WERROR:-OFF}" \
      -DMORVALEN_SANITIZE="${MORVALEN_SANITIZE:-OFF}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
