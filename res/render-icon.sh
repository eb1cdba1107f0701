#!/usr/bin/env bash
# Renders the drawn icon (morvalen.svg) into the 32 x 32, 256-colour picture
# that the program carries. Needs librsvg2-bin and imagemagick; run it after
# changing the drawing and commit both files.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT
rsvg-convert -w 32 -h 32 morvalen.svg -o "$tmp"
convert "$tmp" -colors 256 PNG8:morvalen.png
