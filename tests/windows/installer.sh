#!/usr/bin/env bash
# The installer as a school's IT person runs it, on a fresh Windows (a new
# Wine prefix that has Times New Roman): silently with /S, for the whole
# machine. Afterwards the program is in Program Files with the licences of
# all it ships, has its Start-menu entries in Bulgarian as on Linux (the
# program, and the projector window) and no uninstall link, and is listed
# among the installed programs with its icon, version and uninstaller; the
# uninstaller, also silent, removes all of it, registry keys included.
# Installed with /D= into a folder whose parent it made, the uninstall leaves
# that parent, empty, as the README says.
#
#   installer.sh SETUP VERSION WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: installer.sh SETUP VERSION WORK_DIR" >&2; exit 2; }
setup=$1 version=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "installer: $*" >&2; exit 1; }
[ -f "$setup" ] || fail "no $setup; make it with cpack in the build folder (scripts/windows.sh does)"

# shellcheck source=fresh_install_prefix.sh
source "$here/fresh_install_prefix.sh"
menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Morvalen'
links="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Morvalen"
projector_link="$links/Голям прозорец за проектор.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvalen'
publisher_key='HKLM\Software\The Morvalen developers'

started=$SECONDS
wine "$setup" /S || fail "the installer ended with status $?"
wineserver -w
echo "installed in $((SECONDS - started)) s: $(du -sk "$folder" | cut -f1) KiB in C:\\Program Files\\Morvalen"
for file in morvalen.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll Uninstall.exe \
            LICENSE.txt licenses/README.txt licenses/Qt/LGPL-3.0-only.txt; do
  [ -f "$folder/$file" ] || fail "no $file in C:\\Program Files\\Morvalen"
done
entries=$(cd "$links" 2>/dev/null && ls | sort | paste -sd '|')
[ "$entries" = "Morvalen.lnk|Голям прозорец за проектор.lnk" ] ||
  fail "the Start-menu folder $menu holds '$entries', not the program and the projector window alone"
# A shortcut keeps its arguments as UTF-16 text.
python3 -c 'import sys; sys.exit("--projector".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
        "$projector_link" || fail "the projector shortcut does not start morvalen.exe --projector"

entry=$(wine reg query "$key" 2>/dev/null) || fail "not in the list of installed programs ($key)"
entry=${entry//$'\r'/}
echo "$entry"
flat=$(tr -s ' \t' ' ' <<<"$entry")
for value in "DisplayName REG_SZ Morvalen" "DisplayVersion REG_SZ $version" \
             'DisplayIcon REG_SZ C:\Program Files\Morvalen\morvalen.exe' \
             'UninstallString REG_SZ "C:\Program Files\Morvalen\Uninstall.exe"' \
             'InstallLocation REG_SZ C:\Program Files\Morvalen'; do
  grep -qxF " $value" <<<"$flat" || fail "the list of installed programs lacks: $value"
done
grep -qE '^ EstimatedSize REG_DWORD 0x[0-9a-f]*[1-9a-f]' <<<"$flat" ||
  fail "the list of installed programs shows no size"

# The server of the install has no X display; the program's own run starts
# a new one on the X server that window_smoke.py brings.
wineserver -k
wineserver -w
/usr/bin/python3 "$here/window_smoke.py" "$prefix" "$menu\\Morvalen.lnk"

wine "C:\\Program Files\\Morvalen\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"
# It goes on from a copy of itself: wait for every program of the prefix.
wineserver -w
[ ! -e "$folder" ] || fail "C:\\Program Files\\Morvalen is still there after the uninstall: $(ls "$folder")"
[ ! -e "$links" ] || fail "the Start-menu folder is still there after the uninstall: $(ls "$links")"
if wine reg query "$key" >/dev/null 2>&1; then fail "still listed among installed programs"; fi
if wine reg query "$publisher_key" >/dev/null 2>&1; then
  fail "$publisher_key is still there after the uninstall"
fi

# /D= names a folder whose parent does not exist yet: the installer makes
# both, the uninstaller removes only the program's folder.
wine "$setup" /S '/D=C:\Apps\School\Morvalen' || fail "the installer with /D= ended with status $?"
wineserver -w
[ -f "$prefix/drive_c/Apps/School/Morvalen/morvalen.exe" ] || fail "/D= did not install into C:\\Apps\\School\\Morvalen"
wine 'C:\Apps\School\Morvalen\Uninstall.exe' /S || fail "the uninstaller ended with status $?"
wineserver -w
[ ! -e "$prefix/drive_c/Apps/School/Morvalen" ] || fail "C:\\Apps\\School\\Morvalen is still there after the uninstall"
[ -d "$prefix/drive_c/Apps/School" ] && [ -z "$(ls -A "$prefix/drive_c/Apps/School")" ] ||
  fail "C:\\Apps\\School, made by /D=, is not left empty after the uninstall"
echo "installer: installs silently, starts from the Start menu, uninstalls without a trace; a parent made by /D= stays, empty"
