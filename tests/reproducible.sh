#!/usr/bin/env bash
# Packages built twice from one commit must be the same bytes. The first
# packages are the build's own. The second are made elsewhere, later, under
# the other umask (022 or 002), another locale (bg_BG.UTF-8 or C.UTF-8) and
# another time zone, in one of two ways:
#
# - rebuilt: from a clone of the same commit at another path, checked out and
#   built there, the way the README tells a user to rebuild them. Only TARGETS
#   are built, then cpack makes the packages. This proves the compiler's part
#   too, and takes a whole build: CI does it (MORVALEN_REBUILD=1).
# - packed again (--repack BUILD_DIR, without MORVALEN_REBUILD=1): cpack makes
#   them once more from the first build's programs. Only the compiler's part
#   is not done twice; what the path of the sources could put in it is held
#   apart: no file packed may name that path.
#
# On a difference it names the members that differ, and diffoscope shows how.
#
#   reproducible.sh [--repack BUILD_DIR] SOURCE_DIR WORK_DIR TARGETS PACKAGE... [-- CMAKE_OPTION...]
#
# TARGETS is a comma-separated list. The CMAKE_OPTIONs are the first build's
# own settings that change what it makes (generator, toolchain, build type,
# compiler flags).
set -euo pipefail
usage() { echo "usage: reproducible.sh [--repack BUILD_DIR] SOURCE_DIR WORK_DIR TARGETS PACKAGE... [-- CMAKE_OPTION...]" >&2; exit 2; }
repack=
if [ "${1:-}" = --repack ]; then
  [ $# -ge 2 ] || usage
  [ "${MORVALEN_REBUILD:-}" = 1 ] || repack=$2
  shift 2
fi
[ $# -ge 4 ] || usage
source=$1 work=$2
IFS=, read -ra targets <<<"$3"
shift 3
firsts=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do firsts+=("$1"); shift; done
[ $# -gt 0 ] && shift
fail() { echo "reproducible: $*" >&2; exit 1; }
for first in "${firsts[@]}"; do
  [ -f "$first" ] || fail "no $first: make the packages first"
done

# Everything from here on is made under the other umask.
if [ "$(umask)" = 0022 ]; then umask 0002; else umask 0022; fi
rm -rf "$work"
mkdir -p "$work"
clone_sources() { # the commit, and what the working tree changes in it, at $clone
  if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
    git clone -q --shared --no-checkout "$source" "$clone"
    git -C "$clone" checkout -q --detach "$(git -C "$source" rev-parse HEAD)"
    # What the working tree changes or adds to the commit goes along, so that
    # both builds build the same sources while a change is being made.
    while IFS= read -r -d '' path; do
      if [ -e "$source/$path" ]; then
        mkdir -p "$(dirname "$clone/$path")"
        cp "$source/$path" "$clone/$path"
      else
        rm -f "$clone/$path"
      fi
    done < <(git -C "$source" diff --name-only -z HEAD
             git -C "$source" ls-files -z --others --exclude-standard)
  else
    mkdir -p "$clone"
    tar -C "$source" --exclude=./build --exclude='./build-*' -cf - . | tar -C "$clone" -xf -
  fi
}

lang=bg_BG.UTF-8
[[ ${LC_ALL:-${LANG:-}} == bg_BG* ]] && lang=C.UTF-8
if [ "$lang" != C.UTF-8 ] && ! locale -a | grep -qix 'bg_BG.utf8'; then
  # A locale of the test's own where the system has none generated.
  mkdir -p "$work/locales"
  localedef -i bg_BG -f UTF-8 "$work/locales/$lang" >/dev/null 2>&1 ||
    fail "cannot make the locale $lang (package locales)"
  export LOCPATH=$work/locales
fi
# The test's own shell keeps its locale; what it runs gets the other one. The
# publisher's homepage comes from the CMAKE_OPTIONs alone, as the first build
# had it, not from this environment. The second build compiles everything
# itself: no compiler cache stands in for it.
elsewhere() { env -u MORVALEN_HOMEPAGE -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER LANG=$lang LC_ALL=$lang TZ=Asia/Tokyo "$@"; }
if [ -n "$repack" ]; then
  echo "packed again: from $repack into $work/packages, umask $(umask), $lang, TZ=Asia/Tokyo, $(date -u '+%F %T') UTC"
  log=$work/cpack.log
  elsewhere cpack --config "$repack/CPackConfig.cmake" -B "$work/packages" >"$log" 2>&1 ||
    { tail -40 "$log" >&2; fail "packing again failed"; }
  # The compiler's part, which was not done again: what was packed may not
  # name the path of the sources or of the build folder, or a clone elsewhere
  # would build other bytes. Nor may the programs packed as they were built,
  # before they were stripped: their build id is computed over their
  # debugging information.
  staged=$work/packages/_CPack_Packages
  named=$(
    grep -rlaF -e "$source/" -e "$repack/" "$staged"
    while IFS= read -r -d '' file; do
      [ "$(head -c4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue # ELF
      find "$repack" -name _CPack_Packages -prune -o -type f -name "$(basename "$file")" \
        -exec grep -laF -e "$source/" -e "$repack/" {} +
    done < <(find "$staged" -type f -print0)
  ) || true
  [ -z "$named" ] || fail "these files name $source/ or $repack/, where the sources were built:
$named"
else
  clone=$work/another/clone/of/morvalen
  clone_sources
  echo "second build: $clone, umask $(umask), $lang, TZ=Asia/Tokyo, $(date -u '+%F %T') UTC"
  build=$clone/build
  log=$work/build.log
  {
    elsewhere cmake -S "$clone" -B "$build" "$@" -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
      elsewhere cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" &&
      (cd "$build" && elsewhere cpack -B "$work/packages")
  } >"$log" 2>&1 || { tail -40 "$log" >&2; fail "the second build failed"; }
fi

# Which members of an archive differ: its listing (names, order, modes,
# owners, times) and then its files.
compare_listing() { # FIRST_LISTING SECOND_LISTING FIRST_DIR SECOND_DIR
  diff "$1" "$2" | sed 's/^/    /' >&2 || true
  diff -rq "$3" "$4" | sed -e "s|$3/||" -e 's/^Files \(.*\) and .* differ$/    \1 differs/' >&2 || true
}
unpack() { # KIND ARCHIVE DIR: the listing on stdout, the files into DIR
  mkdir -p "$3"
  case $1 in
    tar) tar -tvf "$2" --full-time; tar -xf "$2" -C "$3" ;;
    zip) unzip -Zl "$2"; unzip -q "$2" -d "$3" ;;
    nsis) 7zz l -slt "$2" | sed -n '/^----------$/,$p'; 7zz x -bd -y "-o$3" "$2" >/dev/null ;;
  esac
}
compare() { # KIND FIRST SECOND NAME
  local kind=$1 a=$2 b=$3 dir=$work/compare/$4
  unpack "$kind" "$a" "$dir/first" >"$dir.first.list" 2>/dev/null || true
  unpack "$kind" "$b" "$dir/second" >"$dir.second.list" 2>/dev/null || true
  compare_listing "$dir.first.list" "$dir.second.list" "$dir/first" "$dir/second"
}

mismatched=0
for first in "${firsts[@]}"; do
  name=$(basename "$first")
  second=$work/packages/$name
  [ -f "$second" ] || fail "the second packing made no $name: $(ls "$work/packages")"
  sha256sum "$first" "$second"
  if cmp -s "$first" "$second"; then
    echo "reproducible: the first and the second packing made the same $name"
    continue
  fi
  mismatched=1
  mkdir -p "$work/compare"
  echo "reproducible: the first and the second packing made different $name:" >&2
  case $name in
    *.deb)
      for side in first second; do
        mkdir -p "$work/ar/$side"
        (cd "$work/ar/$side" && ar x "${!side}")
      done
      mapfile -t members < <(ar t "$first")
      [ "${members[*]}" = "$(ar t "$second" | xargs)" ] ||
        echo "  the ar members differ: ${members[*]} / $(ar t "$second" | xargs)" >&2
      ar tv "$first" >"$work/ar/first.list"
      ar tv "$second" >"$work/ar/second.list"
      diff "$work/ar/first.list" "$work/ar/second.list" | sed 's/^/    /' >&2 || true
      for member in "${members[@]}"; do
        cmp -s "$work/ar/first/$member" "$work/ar/second/$member" && continue
        echo "  ar member $member differs" >&2
        [[ $member == *.tar* ]] &&
          compare tar "$work/ar/first/$member" "$work/ar/second/$member" "$member"
      done
      ;;
    *.zip) compare zip "$first" "$second" "$name" ;;
    *.msi)
      # Its tables as text and its streams (the cabinet, the summary).
      for side in first second; do
        mkdir -p "$work/compare/$name/$side"
        msidump -t -s -d "$work/compare/$name/$side" "${!side}" >/dev/null 2>&1 || true
      done
      diff -rq "$work/compare/$name/first" "$work/compare/$name/second" |
        sed -e "s|$work/compare/$name/first/||" -e 's/^Files \(.*\) and .* differ$/    \1 differs/' >&2 || true
      ;;
    *.exe)
      if command -v 7zz >/dev/null; then compare nsis "$first" "$second" "$name"; fi ;;
  esac
  if command -v diffoscope >/dev/null; then
    diffoscope --text - --max-text-report-size 40000 "$first" "$second" >&2 || true
  fi
done
exit "$mismatched"
