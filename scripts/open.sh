#!/usr/bin/env bash
# Builds Morvalen and opens its window. Only the program is built, not the
# tests and benchmarks, so that the window opens sooner; scripts/test.sh
# builds the rest in the same build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" app
MORVALEN_TARGET=morvalen "$root/scripts/configure.sh"
exec "${MORVALEN_BUILD_DIR:-$root/build}/app/morvalen"
