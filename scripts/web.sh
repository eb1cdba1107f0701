#!/usr/bin/env bash
# Builds Morvalen for the browser, into build-web/:
#   morvalen.html          one file with the page, its style, its script and
#                          the program's core (catalogue/ and logic/, compiled
#                          to WebAssembly by Debian's emscripten) inlined, for
#                          USB sticks and file://
#   site/                  the same page as an installable web app, for any
#                          static https server: index.html, its manifest and
#                          icons, and a service worker that keeps it offline
#   morvalen-scorm12.zip   the same page as a SCORM 1.2 package for a
#                          learning platform
#
#   scripts/web.sh          build them, print their sizes, write SHA256SUMS
#   scripts/web.sh test     the same, then build them again from a copy of the
#                           sources in another folder and compare the bytes,
#                           then the page's tests (web/tests/) in Debian's
#                           Chromium, Firefox and WebKitGTK (on a virtual
#                           display of its own) and the core's test in Node,
#                           then what Orca says of the page in Chromium and
#                           Firefox (tests/orca/)
#   scripts/web.sh node     the same as test without the browsers: the second
#                           build compared, then the tests that open no
#                           browser, on Node.js alone (nothing from npm)
#
# The build's scripts and the tests run on the node first on PATH, em++ its
# own tools on /usr/bin/node: on Debian 12 both are Debian's nodejs, 18.20,
# which emscripten depends on. Any newer Node.js serves as well; the oldest
# is named in web/package.json ("engines").
# The build folder is $MORVALEN_WEB_BUILD_DIR if set; compiler warnings are
# errors unless MORVALEN_WERROR=OFF. With MORVALEN_HOMEPAGE, the publisher's
# homepage, the site's manifest names it (homepage_url); without, nothing does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-build}
case "$what" in
  build | test | node) ;;
  *) echo "usage: scripts/web.sh [build|test|node]" >&2; exit 2 ;;
esac
build=${MORVALEN_WEB_BUILD_DIR:-$root/build-web}

# The page's tests that open no browser.
node_tests=(tests/core.test.mjs tests/figures.test.mjs)

if [ "$what" = node ]; then
  "$root/scripts/deps.sh" web-build
else
  "$root/scripts/deps.sh" web
fi
# The build's scripts and the tests use nothing newer than the oldest
# Node.js that web/package.json names.
oldest=$(sed -n 's/^ *"node": ">=\([0-9][0-9.]*\)",*$/\1/p' "$root/web/package.json")
[ -n "$oldest" ] || { echo "web.sh: no \"node\": \">=VERSION\" in $root/web/package.json" >&2; exit 1; }
node_version=$(node --version 2>/dev/null) ||
  { echo "web.sh: no node command on PATH: install Debian's nodejs (emscripten depends on it)" >&2; exit 1; }
if [ "$(printf '%s\n' "$oldest" "${node_version#v}" | sort -V | head -n 1)" != "$oldest" ]; then
  echo "web.sh: the page needs Node.js $oldest or newer; node on PATH ($(command -v node)) is $node_version" >&2
  exit 1
fi
# em++ runs its JavaScript tools with the machine's node, which may not be
# Debian's: Debian's acorn is found through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The version, kept in one place: CMake's project().
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "web.sh: no version in project() of $root/CMakeLists.txt" >&2
  exit 1
fi

# The sources the page is made of, relative to the source root.
sources=(catalogue/catalogue.cpp logic/conversion.cpp logic/click_handlers.cpp logic/click_dispatch.cpp
         logic/announcement.cpp
         web/page.cpp web/web_controls.cpp web/main.cpp)

# What a build gives, relative to its folder: each must be the same bytes from
# the same sources, and each is listed in SHA256SUMS.
outputs=(morvalen.html site/index.html site/manifest.webmanifest site/sw.js site/icon-192.png
         site/icon-512.png morvalen-scorm12.zip)

# build_page SOURCE_ROOT OUT_DIR: the page, the site and the SCORM package
# from the sources under SOURCE_ROOT. Nothing of either folder's name goes
# into them, so the same sources give the same bytes wherever they are built.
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
  node "$src/web/assemble.mjs" "$out/core.js" "$out/morvalen.html" "$version"

  # The site. Its icons: the drawing at 192 px, and at 512 px as a maskable
  # icon, the drawing inside the middle circle a launcher may cut out, on
  # the window's colour to the edges. rsvg-convert writes no time stamps.
  rm -rf "$out/site"
  mkdir -p "$out/site"
  rsvg-convert -w 192 -h 192 "$src/res/morvalen.svg" -o "$out/site/icon-192.png"
  rsvg-convert -w 288 -h 288 --page-width 512 --page-height 512 --left 112 --top 112 \
    -b '#c0c0ff' "$src/res/morvalen.svg" -o "$out/site/icon-512.png"
  node "$src/web/editions.mjs" site "$out/morvalen.html" "$out/site" "$version" "${MORVALEN_HOMEPAGE:-}"

  # The SCORM package: its manifest first, fixed times, modes and order, and
  # no extra fields (-X), so that the zip is the same bytes every time.
  local scorm=$out/scorm
  rm -rf "$scorm" "$out/morvalen-scorm12.zip"
  mkdir -p "$scorm"
  node "$src/web/editions.mjs" scorm "$out/morvalen.html" "$scorm" "$version"
  chmod 644 "$scorm"/*
  TZ=UTC touch -d '2000-01-01 00:00:00' "$scorm"/*
  (cd "$scorm" && TZ=UTC zip -X -D -9 -q ../morvalen-scorm12.zip imsmanifest.xml index.html)
  rm -rf "$scorm"
}

build_page "$root" "$build"
page=$build/morvalen.html
(cd "$build" && sha256sum "${outputs[@]}" >SHA256SUMS)
echo "Morvalen $version"
echo "$page: $(stat -c %s "$page") bytes, $(gzip -9 -c "$page" | wc -c) bytes after gzip -9"
echo "$build/site/: $(du -cb "$build"/site/* | tail -1 | cut -f1) bytes in $(find "$build/site" -type f | wc -l) files"
echo "$build/morvalen-scorm12.zip: $(stat -c %s "$build/morvalen-scorm12.zip") bytes"
echo "$build/SHA256SUMS:"
sed 's/^/  /' "$build/SHA256SUMS"
[ "$what" = build ] && exit 0

# The same page built from a copy of the sources in another folder, into
# another folder, must be the same bytes.
again=$(mktemp -d "${TMPDIR:-/tmp}/morvalen-web-again.XXXXXX")
trap 'rm -rf "$again"' EXIT
mkdir -p "$again/src"
(cd "$root" && tar -cf - catalogue logic res/morvalen.svg --exclude=node_modules web) |
  tar -xf - -C "$again/src"
build_page "$again/src" "$again/out"
differ=0
for file in "${outputs[@]}"; do
  cmp -s "$build/$file" "$again/out/$file" && continue
  echo "web.sh: $file built twice differs: $build/$file and $again/out/$file" >&2
  case "$file" in
    *.html) node "$root/web/compare.mjs" "$build/$file" "$again/out/$file" >&2 || true ;;
  esac
  differ=1
done
[ "$differ" = 0 ] || exit 1
echo "reproducible: the page, the site and the SCORM package built in $again/out are the same bytes"

if [ "$what" = node ]; then
  cd "$root/web"
  echo "node $node_version: ${node_tests[*]}"
  MORVALEN_PAGE=$page node --test --test-concurrency=1 "${node_tests[@]}"
  exit
fi

# The tests' driver, pinned in web/package-lock.json; it never downloads a
# browser: the tests run Debian's.
if ! cmp -s "$root/web/package-lock.json" "$root/web/node_modules/.morvalen-lock" 2>/dev/null; then
  (cd "$root/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.morvalen-lock)
fi
cd "$root/web"
# As many test files at a time as there are cores: each starts its own
# browser with its own profile, and its own server (on a free port) and X
# server where it needs one; much of a browser test's time is spent waiting
# on the browser.
MORVALEN_PAGE=$page node --test --test-concurrency="$(nproc)" tests/*.test.mjs

# What Orca says as a blind pupil walks the page with the keyboard, in both
# browsers, step by step as tests/data/spoken.tsv has it.
for browser in chromium firefox; do
  "$root/tests/orca/session.sh" /usr/bin/python3 "$root/tests/orca/walk.py" "$browser" "$page"
done
