#!/usr/bin/env bash
# Builds Morvalen and runs the whole test suite through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
"$root/scripts/configure.sh"
cd "${MORVALEN_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)"
