#!/usr/bin/env bash
# Runs the benchmarks and prints every figure with the machine it ran on:
# what a click costs against one write of its report and against the same
# form written straightforwardly (bench/straight_form.h), start-up time and
# peak memory against that form and two bare windows, and CPU used by an idle
# window. Timed
# figures are medians of ratios measured side by side in the same run;
# instruction counts (valgrind's callgrind) back them with figures that do not
# depend on the machine's load. Nothing here passes or fails on a time.
#
# The browser edition is measured beside the desktop program's first frame:
# its bytes, its first paint and its clicks in headless Chromium (web/bench.mjs).
#
# Usage: scripts/bench.sh [--quick|--web]
#   --quick   fewer rounds and no callgrind: a first look, not figures to report
#   --web     only the browser edition beside the desktop's first frame
# The build goes to build-bench/ (or $MORVALEN_BENCH_BUILD_DIR); the output is
# also written to results.txt there.
set -eEuo pipefail
trap 'echo "bench: stopped: \"$BASH_COMMAND\" failed (line $LINENO)" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)

rounds=21
callgrind=yes
desktop=yes
case "${1:-}" in
  "") ;;
  --quick) rounds=5 callgrind=no ;;
  --web) desktop=no ;;
  *) echo "usage: scripts/bench.sh [--quick|--web]" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh" bench

build=${MORVALEN_BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
if [ "$desktop" = yes ]; then
  cmake --build "$build" --parallel "$(nproc)" >/dev/null
else
  cmake --build "$build" --parallel "$(nproc)" --target startup_morvalen click_cost >/dev/null
fi
bench=$build/bench

# The browser edition: the page, and the test driver the measurements use.
"$root/scripts/web.sh" build >/dev/null
if ! cmp -s "$root/web/package-lock.json" "$root/web/node_modules/.morvalen-lock" 2>/dev/null; then
  (cd "$root/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.morvalen-lock)
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for every start, on a display number it picks itself; no
# window manager and no session bus, the same for the program and the floors.
# -noreset: between two programs the server has no client, and a reset then
# can refuse the next one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start in 10 s" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY

# Inclusive instruction count of the first function whose line contains $2.
inclusive() {
  callgrind_annotate --inclusive=yes "$1" 2>/dev/null |
    awk -v name="$2" '!found && index($0, name) { gsub(",", "", $1); print $1; found = 1 }
                      END { if (!found) print 0 }'
}

run() {
  echo "\$ ${*/#$root\//}"
  "$@"
}

{
  echo "== machine"
  echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo none)"
  echo "nproc: $(nproc); CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
  echo "memory: $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "Qt: $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown); $(g++ --version | head -n1); kernel $(uname -r)"
  echo "X server: Xvfb $DISPLAY, 1280x1024x24, no window manager, no session bus"

  echo
  echo "== the browser edition beside the desktop program's first frame"
  run node "$root/web/bench.mjs" "$rounds" "$bench/startup_morvalen"
  [ "$desktop" = yes ] || exit 0

  echo
  echo "== click cost (offscreen)"
  run env QT_QPA_PLATFORM=offscreen "$bench/click_cost" --rounds "$rounds" --reps 15

  if [ "$callgrind" = yes ]; then
    echo
    echo "== click cost in instructions (callgrind, 10 pairs per case)"
    printf '%-18s %10s %10s %10s %10s %10s %10s\n' case click write "to return" "to paint" \
      "nested" "suppressed"
    for name in period-0 period-2 period-again-0 period-signal-0 writer-20 writer-select-20; do
      out=$work/click.$name
      QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out" \
        --toggle-collect='*TimedMouseClick*' --toggle-collect='*TimedSignal*' \
        --toggle-collect='*TimedWrite*' --toggle-collect='*RepaintAfter*' \
        "$bench/click_cost" --only "$name" --reps 10 >/dev/null 2>&1
      click=$(( $(inclusive "$out" 'TimedMouseClick(') + $(inclusive "$out" 'TimedSignal(') ))
      write=$(inclusive "$out" 'TimedWrite(')
      click_paint=$(inclusive "$out" 'RepaintAfterClick(')
      write_paint=$(inclusive "$out" 'RepaintAfterWrite(')
      # In a period case the only writer click is the nested one.
      nested=0
      case $name in period*) nested=$(inclusive "$out" 'morvalen::Selection::OnWriterClick(') ;; esac
      awk -v c="$name" -v k="$click" -v w="$write" -v kp="$click_paint" -v wp="$write_paint" \
          -v n="$nested" 'BEGIN { printf "%-18s %10d %10d %10.2f %10.2f %10.3f %10.2f\n",
            c, k / 10, w / 10, k / w, (k + kp) / (w + wp), n / w, (k - n) / w }'
    done
    echo "(click, write: instructions per call; ratios to return and to the end of the repaint;"
    echo " nested: the nested writer click's instructions as a share of the write; suppressed:"
    echo " the click without them, to return, against the write)"
  fi

  echo
  echo "== clicks against the same form written straightforwardly (bench/straight_form.h), on Xvfb"
  run "$bench/straight_clicks" --rounds "$rounds"
  if [ "$callgrind" = yes ]; then
    echo
    echo "== the same in instructions (callgrind, each writer clicked 3 times, each period 3 times)"
    total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'; }
    printf '%-8s %14s %14s %8s\n' click program straightforward ratio
    for kind in writer period; do
      for side in Ours Straight; do
        QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$work/straight.$kind.$side" \
          --toggle-collect="*${side}Click*" --toggle-collect="*${side}Repaint*" \
          "$bench/straight_clicks" --only "$kind" >/dev/null 2>&1
      done
      awk -v k="$kind" -v a="$(total "$work/straight.$kind.Ours")" -v b="$(total "$work/straight.$kind.Straight")" \
        'BEGIN { printf "%-8s %14d %14d %8.2f\n", k, a, b, a / b }'
    done
    echo "(each click to the end of its repaint, on the offscreen platform)"
  fi

  echo
  echo "== start-up to the first fully painted frame, on Xvfb"
  run "$bench/startup_driver" startup "$rounds" "$bench/startup_morvalen" \
    "$bench/startup_straight" "$bench/startup_one_line" "$bench/startup_empty"

  if [ "$callgrind" = yes ]; then
    echo
    echo "== start-up in instructions (callgrind, process start to exit after the first frame)"
    for program in startup_morvalen startup_straight startup_one_line startup_empty; do
      valgrind --tool=callgrind --callgrind-out-file="$work/start.$program" \
        "$bench/$program" >/dev/null 2>&1
      printf '%-18s %12s\n' "$program" \
        "$(callgrind_annotate "$work/start.$program" 2>/dev/null |
           awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
    done
  fi

  echo
  echo "== idle: CPU used in 10 s by a window left open"
  run "$bench/startup_driver" idle 10 "$bench/startup_morvalen" --stay
  run "$bench/startup_driver" idle 10 "$build/app/morvalen"
  run "$bench/startup_driver" idle 10 "$bench/startup_one_line" --stay
} 2>&1 | tee "$build/results.txt"
