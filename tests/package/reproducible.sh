#!/usr/bin/env bash
# The Debian package built twice from one commit must be the same bytes. The
# first package is package_deb's; the second comes from a clone of the same
# commit at another path, checked out and built later, under the other umask
# (022 or 002), another locale (bg_BG.UTF-8 or C.UTF-8) and another time zone,
# the way the README tells a user to rebuild it. Only the program and its
# documents are built the second time. On a difference it names the members
# that differ, and diffoscope shows how.
#
#   reproducible.sh SOURCE_DIR FIRST_DEB_DIR WORK_DIR [CMAKE_OPTION...]
#
# The CMAKE_OPTIONs are the first build's own settings that change the
# program (generator, build type, compiler flags).
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: reproducible.sh SOURCE_DIR FIRST_DEB_DIR WORK_DIR [CMAKE_OPTION...]" >&2; exit 2; }
source=$1 first_dir=$2 work=$3
shift 3
fail() { echo "reproducible: $*" >&2; exit 1; }

shopt -s nullglob
firsts=("$first_dir"/*.deb)
[ ${#firsts[@]} -eq 1 ] || fail "expected one .deb in $first_dir, found ${#firsts[@]}: run package_deb first"
first=${firsts[0]}

# Everything from the checkout on is made under the other umask.
if [ "$(umask)" = 0022 ]; then umask 0002; else umask 0022; fi
rm -rf "$work"
mkdir -p "$work"
clone=$work/another/clone/of/morvalen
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

lang=bg_BG.UTF-8
[[ ${LC_ALL:-${LANG:-}} == bg_BG* ]] && lang=C.UTF-8
if [ "$lang" != C.UTF-8 ] && ! locale -a | grep -qix 'bg_BG.utf8'; then
  # A locale of the test's own where the system has none generated.
  mkdir -p "$work/locales"
  localedef -i bg_BG -f UTF-8 "$work/locales/$lang" >/dev/null 2>&1 ||
    fail "cannot make the locale $lang (package locales)"
  export LOCPATH=$work/locales
fi
# The test's own shell keeps its locale; what it runs gets the other one.
elsewhere() { env LANG=$lang LC_ALL=$lang TZ=Asia/Tokyo "$@"; }
echo "second build: $clone, umask $(umask), $lang, TZ=Asia/Tokyo, $(date -u '+%F %T') UTC"

build=$clone/build
log=$work/build.log
{
  elsewhere cmake -S "$clone" -B "$build" "$@" -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
    elsewhere cmake --build "$build" --parallel "$(nproc)" --target morvalen debian_documents &&
    (cd "$build" && elsewhere cpack -G DEB -B "$work/deb")
} >"$log" 2>&1 || { tail -40 "$log" >&2; fail "the second build failed"; }
seconds=("$work/deb"/*.deb)
[ ${#seconds[@]} -eq 1 ] || fail "the second build made ${#seconds[@]} .deb files"
second=${seconds[0]}
[ "$(basename "$first")" = "$(basename "$second")" ] ||
  fail "the two builds name the package differently: $(basename "$first"), $(basename "$second")"

sha256sum "$first" "$second"
cmp -s "$first" "$second" && { echo "reproducible: the two builds made the same $(basename "$first")"; exit 0; }

# Which members differ: the ar members first, then in each tar what its
# listing (modes, owners, times, order) or its files show.
echo "reproducible: the two builds made different $(basename "$first"):" >&2
for side in first second; do
  mkdir -p "$work/ar/$side"
  (cd "$work/ar/$side" && ar x "${!side}")
done
mapfile -t members < <(ar t "$first")
[ "${members[*]}" = "$(ar t "$second" | xargs)" ] ||
  echo "  the ar members differ: ${members[*]} / $(ar t "$second" | xargs)" >&2
for member in "${members[@]}"; do
  cmp -s "$work/ar/first/$member" "$work/ar/second/$member" && continue
  echo "  ar member $member differs" >&2
  [[ $member == *.tar* ]] || continue
  for side in first second; do
    tar -tvf "$work/ar/$side/$member" --full-time >"$work/$member.$side.list"
    mkdir -p "$work/tar/$member/$side"
    tar -xf "$work/ar/$side/$member" -C "$work/tar/$member/$side"
  done
  diff "$work/$member.first.list" "$work/$member.second.list" | sed 's/^/    /' >&2 || true
  diff -rq "$work/tar/$member/first" "$work/tar/$member/second" |
    sed -e "s|$work/tar/$member/first/||" -e 's/ and .* differ/ differs/' -e 's/^/    /' >&2 || true
done
if command -v diffoscope >/dev/null; then
  diffoscope --text - --max-text-report-size 40000 "$first" "$second" >&2 || true
fi
exit 1
