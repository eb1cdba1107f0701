#!/bin/sh
# makensis making a 64-bit installer: CPack passes no argument with a space
# in it, and the target has to be set before the script's first line. The
# script is UTF-8 (the Start-menu entries are in Bulgarian), which makensis
# would otherwise read in a Windows code page.
exec makensis "-XTarget amd64-unicode" -INPUTCHARSET UTF8 "$@"
