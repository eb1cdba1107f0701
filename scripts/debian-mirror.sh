#!/usr/bin/env bash
# Prints the Debian archive this machine's apt uses (the first one its
# source lists name), for fetching from the same place. With none, says so
# and exits 1.
set -euo pipefail
mirror=$(grep -h -E '^URIs:|^deb ' /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list 2>/dev/null |
         grep -o -m1 -E 'https?://[^ ]+' || true)
if [ -z "$mirror" ]; then
  echo "morvalen: this machine's apt names no Debian archive (none in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list); add one and run again" >&2
  exit 1
fi
echo "$mirror"
