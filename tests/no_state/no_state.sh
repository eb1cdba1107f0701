#!/usr/bin/env bash
# A whole run of the program as a user makes it, on a real X server inside a
# desktop session bus: start, a click on a period, a click on a writer, the
# close box. Traced by strace, the run may create or write files only in the
# font cache and the runtime folder, and may connect only to the X server and
# the session and accessibility buses; closing the window must end it with
# status 0 within a few seconds.
# In the sanitizer build (ASAN_OPTIONS set) the same run is made once more
# untraced, for LeakSanitizer, which cannot run under a tracer.
# Usage: no_state.sh PROGRAM   (starts its own Xvfb and session bus)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
python=/usr/bin/python3  # the system's, which has the Debian packages
title="БЕЛ периоди"

# Outside the X server: a fresh home and XDG folders, so that every path the
# program touches is known, then the X server and the bus around this script.
if [ -z "${MORVALEN_NO_STATE_DIR:-}" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/morvalen-no-state.XXXXXX")
  trap 'rm -rf "$dir"' EXIT
  mkdir -p "$dir"/{home,cache,config,data,state,runtime,cwd}
  chmod 700 "$dir/runtime"
  status=0
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
      -u AT_SPI_BUS_ADDRESS -u XAUTHORITY -u SESSION_MANAGER \
      MORVALEN_NO_STATE_DIR="$dir" HOME="$dir/home" XDG_CACHE_HOME="$dir/cache" \
      XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_STATE_HOME="$dir/state" \
      XDG_RUNTIME_DIR="$dir/runtime" \
      xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" "$@" || status=$?
  exit "$status"
fi

dir=$MORVALEN_NO_STATE_DIR
fail() { echo "no state: $*" >&2; exit 1; }
cd "$dir/cwd"

# A desktop as a screen reader user has it: the accessibility bus running and
# switched on, so that the program reaches every bus a desktop offers.
a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
       org.a11y.Bus.GetAddress | tr -d ' ') || fail "no accessibility bus (package at-spi2-core)"
dbus-send --session --type=method_call --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true || fail "could not switch accessibility on"

# Starts the program (through the given command prefix), drives it and closes
# its window; fails unless it then ends with status 0 within 10 seconds.
run() {
  QT_QPA_PLATFORM=xcb "$@" "$program" &
  local pid=$!
  if ! "$python" "$here/drive_x11.py" "$title" 30; then
    kill "$pid" 2>/dev/null || true
    fail "the window could not be driven; see above"
  fi
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    fail "the program was still running 10 seconds after its window was closed"
  fi
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status, not 0"
  echo "closing the window ended the program with status 0"
}

# Every call that names a file, and every socket call that opens a socket or
# gives an address; reads and writes on open sockets carry only data. -y names
# the folder behind a descriptor. strace ends with the program's own status.
# LeakSanitizer is off under the tracer; the sanitizer build's other checks
# still run.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  run strace -ff -y -qq -s 1024 -o "$dir/trace" \
      -e trace=%file,socket,socketpair,connect,bind,listen,accept,accept4,sendto,sendmsg
"$python" "$here/check_trace.py" --trace-prefix "$dir/trace" --cwd "$dir/cwd" \
    --writable "$XDG_CACHE_HOME/fontconfig" --writable "$XDG_RUNTIME_DIR" \
    --display "$DISPLAY" --bus "$DBUS_SESSION_BUS_ADDRESS" --bus "$a11y"

if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "again untraced, for LeakSanitizer:"
  run env
fi
