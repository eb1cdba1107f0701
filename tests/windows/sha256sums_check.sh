#!/usr/bin/env bash
# SHA256SUMS beside the Windows downloads lists each of them, with the
# checksum that sha256sum finds in the file.
#
#   sha256sums_check.sh PACKAGE...
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: sha256sums_check.sh PACKAGE..." >&2; exit 2; }
fail() { echo "SHA256SUMS check: $*" >&2; exit 1; }
for package in "$@"; do
  sums=$(dirname "$package")/SHA256SUMS
  [ -f "$sums" ] || fail "no $sums beside $package"
  line="$(sha256sum "$package" | cut -d' ' -f1)  $(basename "$package")"
  grep -qxF "$line" "$sums" || fail "$sums does not list \"$line\""
done
echo "SHA256SUMS check: $(cat "$sums")"
