#!/bin/sh
# makensis making a 64-bit installer: CPack passes no argument with a space
# in it, and the target has to be set before the script's first line.
exec makensis "-XTarget amd64-unicode" "$@"
