#!/usr/bin/env bash
# What the zip holds: one folder with a window program that carries its icon
# and version, and exactly the libraries it loads. Each library that the
# program or its platform plugin imports, directly or through another, is in
# the folder or is part of Windows (Wine's copy of the system libraries stands
# in for those); each library in the folder is imported by one of them; and
# nothing in it carries debugging information.
#
#   zip_check.sh ZIP VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: zip_check.sh ZIP VERSION" >&2; exit 2; }
zip=$1 version=$2
system=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
fail() { echo "zip check: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no $zip; make it with cpack in the build folder (scripts/windows.sh does)"

mapfile -t tops < <(unzip -Z1 "$zip" | cut -d/ -f1 | sort -u)
[ ${#tops[@]} -eq 1 ] || fail "the zip holds ${#tops[@]} top-level entries, not one folder: ${tops[*]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
folder=$work/${tops[0]}
cd "$folder"
[ -f morvalen.exe ] || fail "no morvalen.exe in ${tops[0]}/"
[ -f platforms/qwindows.dll ] || fail "no platforms/qwindows.dll in ${tops[0]}/"

lower() { tr '[:upper:]' '[:lower:]'; }
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | lower; }

# From the program and the plugin, through every library they reach.
declare -A windows shipped needed
while read -r dll; do windows[$dll]=1; done < <(ls "$system" | lower)
while read -r file; do shipped[$(basename "$file" | lower)]=$file; done < <(find . -name '*.dll')
queue=(morvalen.exe platforms/qwindows.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -n "${needed[$dll]:-}" ] && continue
    needed[$dll]=1
    if [ -n "${shipped[$dll]:-}" ]; then
      queue+=("${shipped[$dll]}")
    elif [[ $dll != api-ms-win-* ]] && [ -z "${windows[$dll]:-}" ]; then
      fail "$file needs $dll, which is neither in the folder nor part of Windows"
    fi
  done < <(imports "$file")
done
for dll in "${!shipped[@]}"; do
  [[ ${shipped[$dll]} == ./platforms/* ]] && continue
  [ -n "${needed[$dll]:-}" ] || fail "${shipped[$dll]} is shipped but nothing loads it"
done

while read -r file; do
  sections=$(x86_64-w64-mingw32-objdump -h "$file")
  if grep -q '\.debug_' <<<"$sections"; then fail "$file is not stripped"; fi
done < <(find . -name '*.exe' -o -name '*.dll')

# Read whole before grep -q, which stops reading at the first match.
headers=$(x86_64-w64-mingw32-objdump -p morvalen.exe)
grep -q 'Subsystem.*Windows GUI' <<<"$headers" ||
  fail "morvalen.exe is a console program: it would open a console window"
resources=$(x86_64-w64-mingw32-windres -J coff -O rc -i morvalen.exe)
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "morvalen.exe carries no icon"
# A 32 x 32 picture among the icon's sizes (width and height in octal).
grep -q '"\\040\\040\\000\\000"' <<<"$resources" || fail "the icon has no 32 x 32 picture"
for value in "ProductName\", \"Morvalen" "ProductVersion\", \"$version" "FileVersion\", \"$version"; do
  grep -q "VALUE \"$value\"" <<<"$resources" || fail "morvalen.exe's version information lacks $value"
done

echo "zip check: ${tops[0]}/ holds $(find . -type f | wc -l) files, $(du -sk . | cut -f1) KiB:"
find . -type f | sed 's|^\./|  |' | sort
