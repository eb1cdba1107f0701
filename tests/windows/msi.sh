#!/usr/bin/env bash
# The Windows Installer package as a school's IT deploys it, on a fresh
# Windows (a new Wine prefix that has Times New Roman): `msiexec /i … /qn`
# installs it for the whole machine without a word; the program is then in
# Program Files with the licences of all it ships, has its Start-menu entries
# in Bulgarian (the program, and the projector window), starts from them, and
# is listed among the installed programs with its icon, publisher, version
# and folder, under the product code Intune detects. A second install of the
# same package changes nothing; the next version replaces it (a major
# upgrade); `msiexec /x … /qn` removes all of it, registry keys included.
#
# Wine puts the shortcuts of a per-machine package in the installing user's
# Start menu rather than the common one, so either is accepted.
#
#   msi.sh MSI VERSION WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: msi.sh MSI VERSION WORK_DIR" >&2; exit 2; }
msi=$1 version=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "msi: $*" >&2; exit 1; }
[ -f "$msi" ] || fail "no $msi; make it with cpack in the build folder (scripts/windows.sh does)"

# What the package says of itself, as Windows Installer reads it.
property() { msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
for expected in "ProductName=Morvalen" "ProductVersion=$version" "ProductLanguage=1026" \
                "Manufacturer=The Morvalen developers" "ALLUSERS=1" "ARPPRODUCTICON=morvalen.ico"; do
  [ "$(property "${expected%%=*}")" = "${expected#*=}" ] || fail "its property ${expected%%=*} is not ${expected#*=}"
done
product=$(property ProductCode)
shortcuts=$(msiinfo export "$msi" Shortcut | tr -d '\r' | awk -F'\t' 'NR > 3 { print $3 " -> " $4 " " $6 }' | sort)
echo "its shortcuts:"$'\n'"$shortcuts"
[ "$shortcuts" = "Morvalen -> menu "$'\n'"PROJEC~1|Голям прозорец за проектор -> menu --projector" ] ||
  fail "its Shortcut table does not hold the program and the projector window, named in Bulgarian"

# shellcheck source=fresh_install_prefix.sh
source "$here/fresh_install_prefix.sh"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
# Windows Installer's own record of the product, where its icon is.
record='HKLM\Software\Classes\Installer\Products'

msiexec() { # ARGUMENT...: msiexec's status, once every program of the prefix ended
  local status=0
  wine msiexec "$@" || status=$?
  wineserver -w
  return "$status"
}
start_menu() { # the folder that holds the shortcuts, if any
  find "$prefix/drive_c" -path '*/Start Menu/Programs/Morvalen' -type d 2>/dev/null
}
installed() { # the checks after an install of VERSION
  for file in morvalen.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
              LICENSE.txt licenses/README.txt licenses/Qt/LGPL-3.0-only.txt; do
    [ -f "$folder/$file" ] || fail "no $file in C:\\Program Files\\Morvalen"
  done
  links=$(start_menu)
  [ -n "$links" ] || fail "no Morvalen folder in the Start menu"
  entries=$(cd "$links" && ls | sort | paste -sd '|')
  [ "$entries" = "Morvalen.lnk|Голям прозорец за проектор.lnk" ] ||
    fail "the Start-menu folder ${links#"$prefix/"} holds '$entries', not the program and the projector window alone"
}

# Windows Installer keeps a copy of each installed package under a name of
# its own: after the uninstall the folder must be as before.
cached() { find "$prefix/drive_c/windows/Installer" -type f 2>/dev/null | sort || true; }
cached_before=$(cached)
started=$SECONDS
msiexec /i "$msi" /qn || fail "msiexec /i /qn ended with status $?"
echo "installed in $((SECONDS - started)) s: $(du -sk "$folder" | cut -f1) KiB in C:\\Program Files\\Morvalen"
installed
echo "Start menu: ${links#"$prefix/drive_c/"}: $entries"
python3 -c 'import sys; sys.exit("--projector".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
        "$links/Голям прозорец за проектор.lnk" || fail "the projector shortcut does not start morvalen.exe --projector"

entry=$(wine reg query "$key" 2>/dev/null) || fail "not in the list of installed programs ($key)"
entry=${entry//$'\r'/}
grep -E '^ +(DisplayName|DisplayVersion|Publisher|InstallLocation|UninstallString|Language) ' <<<"$entry"
flat=$(tr -s ' \t' ' ' <<<"$entry")
for value in "DisplayName REG_SZ Morvalen" "DisplayVersion REG_SZ $version" \
             "Publisher REG_SZ The Morvalen developers" 'InstallLocation REG_SZ C:\Program Files\Morvalen\' \
             "UninstallString REG_EXPAND_SZ MsiExec.exe /X$product" "Language REG_DWORD 0x402"; do
  grep -qxF " $value" <<<"$flat" || fail "the list of installed programs lacks: $value"
done
icon=$(wine reg query "$record" /s 2>/dev/null | tr -d '\r' | sed -n 's/^ *ProductIcon *REG_SZ *//p')
[[ $icon == *"\\$product\\morvalen.ico" ]] || fail "Windows Installer keeps no icon for the product: '$icon'"
[ -f "$(winepath -u "$icon")" ] || fail "the product's icon $icon is missing"
echo "icon: $icon"

# The install's server has no X display; the program's own run starts a new
# one on the X server that window_smoke.py brings.
wineserver -k
wineserver -w
link_path=$(winepath -w "$links/Morvalen.lnk" | tr -d '\r')
/usr/bin/python3 "$here/window_smoke.py" "$prefix" "$link_path"

msiexec /i "$msi" /qn || fail "a second msiexec /i /qn of the same package ended with status $?"
installed
echo "a second install of the same package: status 0, all in place"

# The next version: the same files under a new product code and version,
# which is all a new version changes in the package (the versions it
# replaces, and that replace it, follow its own).
next=$work/next.msi
cp "$msi" "$next"
/usr/bin/python3 - "$next" "$(property UpgradeCode)" <<'EOF'
import sys, uuid, gi
gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi
path, upgrade = sys.argv[1:]
db = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
for sql in (
        "UPDATE `Property` SET `Value` = '{%s}' WHERE `Property` = 'ProductCode'" % str(uuid.uuid4()).upper(),
        "UPDATE `Property` SET `Value` = '99.0.0' WHERE `Property` = 'ProductVersion'",
        "DELETE FROM `Upgrade`",
        "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
        "VALUES ('%s', '99.0.0', 1, 'WIX_UPGRADE_DETECTED')" % upgrade,
        "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `Attributes`, `ActionProperty`) "
        "VALUES ('%s', '99.0.0', 2, 'WIX_DOWNGRADE_DETECTED')" % upgrade):
    query = Libmsi.Query.new(db, sql)
    query.execute(None)
    query.close()
db.commit()
del db
db = Libmsi.Database.new(sys.argv[1], Libmsi.DbFlags.TRANSACT, None)
summary = Libmsi.SummaryInfo.new(db, 2**31 - 1)
summary.set_string(Libmsi.Property.UUID, "{%s}" % str(uuid.uuid4()).upper())
summary.persist()
db.commit()
EOF
next_product=$(msiinfo export "$next" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }')
msiexec /i "$next" /qn || fail "msiexec /i /qn of the next version ended with status $?"
installed
if wine reg query "$key" >/dev/null 2>&1; then fail "the next version left $version listed beside it"; fi
wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$next_product" /v DisplayVersion \
  2>/dev/null | grep -q '99\.0\.0' || fail "the next version is not listed among installed programs"
echo "the next version replaced $version: one entry, version 99.0.0"

msiexec /x "$next_product" /qn || fail "msiexec /x /qn ended with status $?"
[ ! -e "$folder" ] || fail "C:\\Program Files\\Morvalen is still there after the uninstall: $(ls "$folder")"
[ -z "$(start_menu)" ] || fail "the Start-menu folder is still there after the uninstall"
if wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$next_product" >/dev/null 2>&1; then
  fail "still listed among installed programs"
fi
left=$(grep -il morvalen "$prefix"/*.reg || true)
[ -z "$left" ] || fail "the registry still names Morvalen after the uninstall: $(grep -i -m3 morvalen "$prefix"/*.reg)"
[ "$(cached)" = "$cached_before" ] ||
  fail "Windows Installer keeps files after the uninstall: $(diff <(echo "$cached_before") <(cached) | grep '^>')"
echo "msi: installs silently for the machine, starts from the Start menu, installs again harmlessly, upgrades, uninstalls without a trace"
