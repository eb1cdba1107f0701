#!/usr/bin/env bash
# Configures and builds the project in build/ (or $MORVALEN_BUILD_DIR).
# MORVALEN_WERROR=ON turns compiler warnings into errors; MORVALEN_SANITIZE=ON
# builds with AddressSanitizer and UndefinedBehaviorSanitizer (use another
# MORVALEN_BUILD_DIR for it). MORVALEN_TARGET=NAME builds only that target and
# what it needs, instead of everything (tests and benchmarks included).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVALEN_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DMORVALEN_WERROR="${MORVALEN_WERROR:-OFF}" \
      -DMORVALEN_SANITIZE="${MORVALEN_SANITIZE:-OFF}" "$@" >/dev/null
target=()
[ -z "${MORVALEN_TARGET:-}" ] || target=(--target "$MORVALEN_TARGET")
cmake --build "$build" --parallel "$(nproc)" "${target[@]}"
