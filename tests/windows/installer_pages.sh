#!/usr/bin/env bash
# The installer's pages, read from the script cpack gave makensis (a silent
# install shows none of them): no page that asks for a Start-menu folder; a
# licence page whose text says where the other licences are; and a finish
# page that offers to start the program that the installer puts in place.
#
#   installer_pages.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: installer_pages.sh BUILD_DIR" >&2; exit 2; }
fail() { echo "installer pages: $*" >&2; exit 1; }
script=$(find "$1/_CPack_Packages" -path '*/NSIS/project.nsi' 2>/dev/null | head -1)
[ -n "$script" ] || fail "no NSIS script under $1/_CPack_Packages; make the installer with cpack first"

if grep -q 'MUI_PAGE_STARTMENU' "$script"; then fail "the installer asks for a Start-menu folder"; fi
licence=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"/\1/p' "$script")
[ -f "$licence" ] || fail "the licence page shows '$licence', which is not there"
grep -q 'licenses' "$licence" || fail "the licence page ($licence) does not say where the other licences are"
run=$(sed -n 's/^!define MUI_FINISHPAGE_RUN "\$INSTDIR\\\(.*\)"/\1/p' "$script")
run=${run#.\\}
[ "$run" = morvalen.exe ] || fail "the finish page offers to run '$run', not the installed morvalen.exe"
echo "installer pages: no Start-menu folder page; the licence page points to licenses; the finish page offers morvalen.exe"
