#!/usr/bin/env bash
# How scripts/deps.sh gets the missing packages installed: as root directly,
# as a user through sudo, and as a user without sudo by printing the command
# for root and stopping. Each case runs deps.sh with a PATH that holds only
# fakes of id, dpkg-query, apt-get and sudo, which record how they are called,
# so nothing is installed and the machine's own tools play no part.
# Usage: deps_root.sh <scripts/deps.sh>
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fakes. FAKE_UID is what id -u says; dpkg-query reports every package
# installed but those in FAKE_MISSING; apt-get and sudo log their arguments,
# and sudo then runs its command.
mkdir "$work/fakes"
cat >"$work/fakes/id" <<'FAKE'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
FAKE
cat >"$work/fakes/dpkg-query" <<'FAKE'
#!/bin/bash
package=${!#}
for missing in $FAKE_MISSING; do [ "$missing" = "$package" ] && exit 1; done
printf 'install ok installed'
FAKE
cat >"$work/fakes/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
FAKE
cat >"$work/fakes/sudo" <<'FAKE'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
"$@"
FAKE
chmod +x "$work/fakes"/*
ln -s "$(command -v grep)" "$work/fakes/grep"

failures=0
passed=0
# check NAME UID TOOLS MISSING STATUS EXPECTED_OUTPUT EXPECTED_CALLS
# TOOLS: the fakes on PATH besides id, dpkg-query and grep. The expected
# output is a line that must appear in what deps.sh prints (empty: any); the
# expected calls are the log, line for line ("|" between lines).
check() {
  local name=$1 uid=$2 tools=$3 missing=$4 status=$5 output=$6 calls=$7
  local bin=$work/$name
  mkdir "$bin"
  for tool in id dpkg-query grep $tools; do ln -s "$work/fakes/$tool" "$bin/$tool"; done
  : >"$work/log"
  local got=0
  PATH=$bin FAKE_UID=$uid FAKE_MISSING=$missing FAKE_LOG=$work/log \
    "$BASH" "$deps" app >"$work/out" 2>&1 || got=$?
  local problems=()
  [ "$got" = "$status" ] || problems+=("exit status $got, not $status")
  if [ -n "$output" ] && ! grep -qxF -- "$output" "$work/out"; then
    problems+=("no line: $output")
  fi
  local want
  want=$(tr '|' '\n' <<<"$calls")
  [ "$(cat "$work/log")" = "$want" ] || problems+=("calls were:" "$(cat "$work/log")" "not:" "$want")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    printf '  %s\n' "${problems[@]}" "deps.sh printed:"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
}

update='apt-get -o DPkg::Lock::Timeout=600 update -qq'
install='apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends'
#     name               uid  tools            missing   status output / calls
check nothing-missing    1000 "apt-get"        ""        0 "" ""
check root               0    "apt-get sudo"   "cmake"   0 "Installing: cmake" \
      "$update|$install cmake"
check user-with-sudo     1000 "apt-get sudo"   "cmake"   0 "Installing: cmake" \
      "sudo $update|$update|sudo $install cmake|$install cmake"
check user-without-sudo  1000 "apt-get"        "cmake g++" 1 \
      "  su -c 'apt-get update && apt-get install -y --no-install-recommends cmake g++'" ""
check no-apt-get         1000 "sudo"           "g++"     1 "  g++" ""

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
