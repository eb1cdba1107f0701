#!/usr/bin/env bash
# Every message of the program has its Bulgarian text, and the .ts file holds
# no message the sources no longer have: Qt's lupdate, run over the sources
# into a copy of the .ts, finds nothing new, unfinished or gone.
# Usage: complete.sh LUPDATE SOURCE_DIR TS_FILE
set -euo pipefail
lupdate=$1 sources=$2 ts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/copy.ts"
"$lupdate" -locations none -source-language en -target-language bg "$sources" \
  -ts "$work/copy.ts" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
status=0
if grep -q 'type="unfinished"\|type="vanished"\|type="obsolete"' "$work/copy.ts"; then
  echo "translations: $(basename "$ts") is not up to date with the sources; run" >&2
  echo "  cmake --build BUILD --target update_translations" >&2
  echo "and translate what it marks unfinished:" >&2
  grep -B3 'type="unfinished"\|type="vanished"\|type="obsolete"' "$work/copy.ts" | grep '<source>' >&2 || true
  status=1
fi
exit $status
