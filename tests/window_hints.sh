#!/usr/bin/env bash
# What the window asks of a real desktop's window manager, read from the X
# server: a fixed size (minimum = maximum = 461 x 351), centred on the
# screen with the position given for the frame's corner (gravity NorthWest),
# a close box and no minimize or maximize button.
# Usage: window_hints.sh PROGRAM   (runs its own Xvfb; nothing of the
# caller's environment reaches the program but PATH)
set -euo pipefail
program=$1
if [ -z "${MORVALEN_IN_XVFB:-}" ]; then
  exec env -i PATH="$PATH" HOME="$(mktemp -d)" MORVALEN_IN_XVFB=1 \
      ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
      ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
      xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
trap 'rm -rf "$HOME"' EXIT

fail() { echo "window hints: $*" >&2; exit 1; }

# What the program says is kept, to be shown when its window does not come.
said=$HOME/stderr
"$program" 2>"$said" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$HOME"' EXIT
window=
for _ in $(seq 100); do
  window=$(xdotool search --name 'morvalen\.example' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    fail "the program ended (status $status) before showing its window; it said:
$(cat "$said")"
  fi
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared within 10 seconds; the program said:
$(cat "$said")"

size=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$size"
grep -q 'program specified minimum size: 461 by 351' <<<"$size" || fail "minimum size is not 461 x 351"
grep -q 'program specified maximum size: 461 by 351' <<<"$size" || fail "maximum size is not 461 x 351"
# Centred on the 1024 x 768 screen; with no window manager there is no frame.
grep -q 'specified location: 281, 208' <<<"$size" || fail "the window is not centred"
grep -q 'window gravity: NorthWest' <<<"$size" || fail "the position is not the frame's corner"

# _MOTIF_WM_HINTS = flags, functions, decorations, ...
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$motif"
read -r flags functions decorations _ < <(sed -e 's/.*= //' -e 's/,/ /g' <<<"$motif")
(( flags & 0x1 )) || fail "the window sets no window-manager functions"
(( flags & 0x2 )) || fail "the window sets no decorations"
(( functions & 0x20 )) || fail "no close function"
(( functions & 0x08 )) && fail "a minimize function"
(( functions & 0x10 )) && fail "a maximize function"
(( decorations & 0x20 )) && fail "a minimize button"
(( decorations & 0x40 )) && fail "a maximize button"
echo "window hints: fixed 461 x 351, close only"
