#!/usr/bin/env bash
# Checks the C++ sources against .clang-format (nothing is rewritten) and
# .clang-tidy. clang-tidy reads the compile commands of the build in build/
# (or $MORVALEN_BUILD_DIR), which is configured first when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVALEN_BUILD_DIR:-$root/build}
"$root/scripts/deps.sh" lint
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

[ -f "$build/compile_commands.json" ] || "$root/scripts/configure.sh"
mapfile -t units < <(git ls-files '*.cpp')
echo "clang-tidy: ${#units[@]} files"
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "clang-format and clang-tidy: clean"
