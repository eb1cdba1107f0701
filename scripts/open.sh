#!/usr/bin/env bash
# Builds Morvalen and opens its window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" app
"$root/scripts/configure.sh"
exec "${MORVALEN_BUILD_DIR:-$root/build}/app/morvalen"
