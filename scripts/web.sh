#!/usr/bin/env bash
# Builds Morvalen for the browser: build-web/morvalen.html, one file with the
# page, its style, its script and the program's core (catalogue/ and logic/,
# compiled to WebAssembly by Debian's emscripten) inlined.
#
#   scripts/web.sh          build the page, print its size, write SHA256SUMS
#   scripts/web.sh test     the same, then build it again from a copy of the
#                           sources in another folder and compare the bytes,
#                           then the page's tests (web/tests/) in Debian's
#                           Chromium, Firefox and WebKitGTK (on a virtual
#                           display of its own) and the core's test in Node
#
# The build folder is $MORVALEN_WEB_BUILD_DIR if set; compiler warnings are
# errors unless MORVALEN_WERROR=OFF.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-build}
case "$what" in
  build | test) ;;
  *) echo "usage: scripts/web.sh [build|test]" >&2; exit 2 ;;
esac
build=${MORVALEN_WEB_BUILD_DIR:-$root/build-web}

"$root/scripts/deps.sh" web
# em++ runs its JavaScript tools with the machine's node, which may not be
# Debian's: Debian's acorn is found through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The sources the page is made of, relative to the source root.
sources=(catalogue/catalogue.cpp logic/conversion.cpp logic/click_handlers.cpp logic/click_dispatch.cpp
         web/page.cpp web/web_controls.cpp web/main.cpp)

# build_page SOURCE_ROOT OUT_DIR: the page from the sources under SOURCE_ROOT.
# Nothing of either folder's name goes into the page, so the same sources
# give the same bytes wherever they are built.
build_page() {
  local src=$1 out=$2
  local werror=()
  [ "${MORVALEN_WERROR:-ON}" = ON ] && werror=(-Werror)
  mkdir -p "$out"
  (cd "$src" &&
    em++ -std=c++20 -Wall -Wextra -Wpedantic "${werror[@]}" -Os \
      -ffile-prefix-map="$src"=. -ffile-prefix-map="$out"=. \
      -Icatalogue -Ilogic "${sources[@]}" \
      -lembind -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=Morvalen \
      -sSINGLE_FILE=1 -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 -sWASM_ASYNC_COMPILATION=0 \
      -o "$out/core.js")
  # Compiled at once, the core is read from the page's own script: a
  # compilation in the background would first try to fetch it.
  node "$src/web/assemble.mjs" "$out/core.js" "$out/morvalen.html"
}

build_page "$root" "$build"
page=$build/morvalen.html
(cd "$build" && sha256sum morvalen.html >SHA256SUMS)
echo "$page: $(stat -c %s "$page") bytes, $(gzip -9 -c "$page" | wc -c) bytes after gzip -9"
echo "$build/SHA256SUMS: $(cut -d' ' -f1 "$build/SHA256SUMS")"
[ "$what" = test ] || exit 0

# The same page built from a copy of the sources in another folder, into
# another folder, must be the same bytes.
again=$(mktemp -d "${TMPDIR:-/tmp}/morvalen-web-again.XXXXXX")
trap 'rm -rf "$again"' EXIT
mkdir -p "$again/src"
(cd "$root" && tar -cf - catalogue logic res/morvalen.svg --exclude=node_modules web) |
  tar -xf - -C "$again/src"
build_page "$again/src" "$again/out"
if cmp -s "$page" "$again/out/morvalen.html"; then
  echo "reproducible: the page built in $again/out is the same bytes"
else
  echo "web.sh: the page built twice differs: $page and $again/out/morvalen.html" >&2
  node "$root/web/compare.mjs" "$page" "$again/out/morvalen.html" >&2 || true
  exit 1
fi

# The tests' driver, pinned in web/package-lock.json; it never downloads a
# browser: the tests run Debian's.
if ! cmp -s "$root/web/package-lock.json" "$root/web/node_modules/.morvalen-lock" 2>/dev/null; then
  (cd "$root/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.morvalen-lock)
fi
cd "$root/web"
MORVALEN_PAGE=$page node --test --test-concurrency=1 tests/*.test.mjs
