#!/usr/bin/env bash
# Every library in the zip comes with the licence of where it came from, in
# licenses/, and licenses/README.txt names it. Where a library came from is
# found here, not taken from the README: a Qt library is one that the Qt
# install the build used holds; a run-time library is one the compiler
# brings, from the Debian package that holds that file.
# - Qt: its LGPL-3 and the GPL-3 that it adds to, SOURCE.txt naming the
#   Debian source version of the system's Qt and the configure options,
#   Debian's copyright record, and the third-party notices INDEX.txt lists,
#   among them those of the code the Qt build bundles.
# - The run time: its package's Debian copyright file as the system has it,
#   with the licence that matters for that library.
#
#   licenses_check.sh ZIP QT_PREFIX CXX
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: licenses_check.sh ZIP QT_PREFIX CXX" >&2; exit 2; }
zip=$1 qt=$2 cxx=$3
fail() { echo "licenses check: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no $zip; make it with cpack in the build folder (scripts/windows.sh does)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
cd "$folder"
readme=licenses/README.txt
[ -s "$readme" ] || fail "no $readme"
[ -s LICENSE.txt ] || fail "no LICENSE.txt, the program's own licence"

# has FILE TEXT: FILE is in the zip and holds TEXT.
has() {
  [ -s "$1" ] || fail "no $1"
  grep -qF -- "$2" "$1" || fail "$1 does not hold \"$2\""
}

# The pieces of third-party code that the Qt build bundles into the shipped
# libraries (its own copies, not the system's: see scripts/windows.sh).
bundled=(freetype harfbuzz-ng libpng zlib pcre2 doubleconversion md4c)
# What each run-time library's licence must say.
declare -A runtime_licence=(
  [libstdc++-6.dll]="GCC RUNTIME LIBRARY EXCEPTION"
  [libgcc_s_seh-1.dll]="GCC RUNTIME LIBRARY EXCEPTION"
  [libwinpthread-1.dll]="mingw-w64-libraries/winpthreads"
)

qt_checked=
while read -r dll; do
  name=$(basename "$dll")
  has "$readme" "$name"
  if [ -f "$qt/bin/$name" ] || [ -f "$qt/plugins/${dll#./}" ]; then
    [ -n "$qt_checked" ] && continue
    has licenses/Qt/LGPL-3.0-only.txt "GNU LESSER GENERAL PUBLIC LICENSE"
    has licenses/Qt/GPL-3.0-only.txt "GNU GENERAL PUBLIC LICENSE"
    has licenses/Qt/SOURCE.txt "apt-get source qt6-base=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
    has licenses/Qt/SOURCE.txt "-DFEATURE_system_harfbuzz=OFF"
    has licenses/Qt/debian-copyright.txt "Upstream-Name:"
    index=licenses/Qt/third-party/INDEX.txt
    [ -s "$index" ] || fail "no $index"
    while IFS=$'\t' read -r notice _; do
      notice=${notice%$'\r'}
      [ -s "licenses/Qt/third-party/$notice" ] || fail "$index lists $notice, which is not there"
    done <"$index"
    for piece in "${bundled[@]}"; do
      [ -s "licenses/Qt/third-party/$piece.txt" ] ||
        fail "no notice of $piece, which the Qt build bundles, in licenses/Qt/third-party/"
    done
    qt_checked=$(wc -l <"$index")
  else
    source=$("$cxx" -print-file-name="$name")
    [[ $source == /* ]] && [ -f "$source" ] ||
      fail "$dll comes neither from Qt nor from the compiler's run time: its licence is unknown"
    package=$(dpkg-query -S "$(realpath "$source")" | cut -d: -f1)
    copyright=licenses/$package.copyright.txt
    cmp -s "$copyright" "/usr/share/doc/$package/copyright" ||
      fail "$copyright is not the copyright file of $package, where $name comes from"
    has "$copyright" "${runtime_licence[$name]:?no licence text known for $name}"
  fi
done < <(find . -name '*.dll' | sort)
[ -n "$qt_checked" ] || fail "no Qt library in the zip"
echo "licenses check: every library's licence is in licenses/, with $qt_checked notices of Qt's third-party code"
