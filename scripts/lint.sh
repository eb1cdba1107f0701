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
mapfile -t units < <(git ls-files '*.cpp' ':!web/')
echo "clang-tidy: ${#units[@]} files"
# A clean verdict is kept for the same sources, flags and checks (scripts/tidy.py).
/usr/bin/python3 "$root/scripts/tidy.py" "$build" "${XDG_CACHE_HOME:-$HOME/.cache}/morvalen/clang-tidy" \
  "${units[@]}"

# The browser edition is built by em++ alone (scripts/web.sh): its files are
# checked with the flags em++ gives its compiler, which clang-tidy's clang
# shares (LLVM 14).
mapfile -t web_units < <(git ls-files 'web/*.cpp')
echo "clang-tidy, browser edition: ${#web_units[@]} files"
read -r -a em_flags < <(NODE_PATH=/usr/share/nodejs em++ --cflags | sed 's/-mllvm [^ ]*//g')
for unit in "${web_units[@]}"; do
  clang-tidy --quiet "$unit" -- "${em_flags[@]}" -std=c++20 -Icatalogue -Ilogic -Iweb 2>/dev/null
done
echo "clang-format and clang-tidy: clean"
