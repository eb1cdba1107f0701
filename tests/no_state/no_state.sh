#!/usr/bin/env bash
# A whole run of the program as a user makes it, on a real X server: start, a
# click on a period, a click on a writer, the close box. Made twice: inside a
# desktop session bus, and on a bare X server with no session bus at all (a
# kiosk, say). Traced by strace, the run may create or write files only in the
# font cache and the runtime folder, and may connect only to the X server and
# the buses there are; closing the window must end it with status 0 within a
# few seconds, and no process it started may be left running.
# In the sanitizer build (ASAN_OPTIONS set) each run is made once more
# untraced, for LeakSanitizer, which cannot run under a tracer.
# Usage: no_state.sh PROGRAM   (starts its own Xvfb and session bus; nothing
# of the caller's environment reaches the program but PATH)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
python=/usr/bin/python3  # the system's, which has the Debian packages
title="БЕЛ периоди"

# Outside the X server: a fresh home and XDG folders, so that every path the
# program touches is known, then the X server (and the bus) around this script.
if [ -z "${MORVALEN_NO_STATE_DIR:-}" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/morvalen-no-state.XXXXXX")
  trap 'rm -rf "$dir"' EXIT
  mkdir -p "$dir"/{home,cache,config,data,state,runtime,cwd,tmp}
  chmod 700 "$dir/runtime"
  clean=(env -i PATH="$PATH" MORVALEN_NO_STATE_DIR="$dir" HOME="$dir/home"
         XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
         XDG_STATE_HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime"
         ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"}
         ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"})
  xvfb=(xvfb-run -a -s "-screen 0 1024x768x24")
  echo "== in a desktop session bus"
  "${clean[@]}" MORVALEN_NO_STATE_BUS=session "${xvfb[@]}" dbus-run-session -- bash "$0" "$@"
  echo "== with no session bus"
  "${clean[@]}" MORVALEN_NO_STATE_BUS=none "${xvfb[@]}" bash "$0" "$@"
  exit 0
fi

dir=$MORVALEN_NO_STATE_DIR
fail() { echo "no state: $*" >&2; exit 1; }
cd "$dir/cwd"

buses=()
if [ "$MORVALEN_NO_STATE_BUS" = session ]; then
  # A desktop as a screen reader user has it: the accessibility bus running
  # and switched on, so that the program reaches every bus a desktop offers.
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
         org.a11y.Bus.GetAddress | tr -d ' ') || fail "no accessibility bus (package at-spi2-core)"
  dbus-send --session --type=method_call --dest=org.a11y.Bus /org/a11y/bus \
      org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
      variant:boolean:true || fail "could not switch accessibility on"
  buses=(--bus "$DBUS_SESSION_BUS_ADDRESS" --bus "$a11y")
fi

# Every process the program starts carries this mark in its environment.
mark=$(cat /proc/sys/kernel/random/uuid)
left_running() {
  local found=() environ
  for environ in /proc/[0-9]*/environ; do
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qx "MORVALEN_RUN_MARK=$mark" &&
      found+=("$(cat "${environ%/environ}/comm" 2>/dev/null)")
  done
  [ ${#found[@]} -eq 0 ] || fail "left running after the window closed: ${found[*]}"
}

# Starts the program (through the given command prefix), drives it and closes
# its window; fails unless it then ends with status 0 within 10 seconds.
run() {
  MORVALEN_RUN_MARK=$mark TMPDIR="$dir/tmp" "$@" "$program" &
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
  sleep 0.3  # a daemon started on the way would have forked by now
  left_running
  [ -z "$(ls -A "$dir/tmp")" ] || fail "left in the temporary folder: $(ls -A "$dir/tmp")"
}

# Every call that names a file, and every socket call that opens a socket or
# gives an address; reads and writes on open sockets carry only data. -y names
# the folder behind a descriptor. strace ends with the program's own status.
# LeakSanitizer is off under the tracer; the sanitizer build's other checks
# still run.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  run strace -ff -y -qq -s 1024 -o "$dir/trace-$MORVALEN_NO_STATE_BUS" \
      -e trace=%file,socket,socketpair,connect,bind,listen,accept,accept4,sendto,sendmsg
"$python" "$here/check_trace.py" --trace-prefix "$dir/trace-$MORVALEN_NO_STATE_BUS" --cwd "$dir/cwd" \
    --writable "$XDG_CACHE_HOME/fontconfig" --writable "$XDG_RUNTIME_DIR" \
    --display "$DISPLAY" "${buses[@]}"

if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "again untraced, for LeakSanitizer:"
  run env
fi
