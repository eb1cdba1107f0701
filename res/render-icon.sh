#!/usr/bin/env bash
# Renders the drawn icon (morvalen.svg) into the 32 x 32, 256-colour picture
# that the program carries, and into morvalen.ico, the icon that Windows shows
# for the program, its Start-menu entry and its installer. The .ico holds the
# same 32 x 32 picture and the drawing at the other sizes Windows asks for
# (16 in lists, 24 and 48 at higher DPI, 256 for large tiles). Needs
# librsvg2-bin and imagemagick; run it after changing the drawing and commit
# all three files, so that no build needs either package.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w 32 -h 32 morvalen.svg -o "$tmp/32.png"
convert "$tmp/32.png" -colors 256 PNG8:morvalen.png

sizes=()
for size in 16 24 48 256; do
  rsvg-convert -w "$size" -h "$size" morvalen.svg -o "$tmp/$size.png"
  sizes+=("$tmp/$size.png")
done
# Every size as 32-bit colour with alpha, the 32 one included; no time stamps,
# so the same drawing gives the same file.
convert "${sizes[0]}" "${sizes[1]}" PNG32:morvalen.png "${sizes[2]}" "${sizes[3]}" \
        -define png:exclude-chunks=date,time morvalen.ico
