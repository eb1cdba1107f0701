#!/usr/bin/env bash
# Signs Windows programs and packages in place with the publisher's
# certificate, when there is one: MORVALEN_SIGN_PKCS12 names its .p12 file
# and MORVALEN_SIGN_PASSWORD is its password; with MORVALEN_SIGN_TIMESTAMP_URL
# the signature is also timestamped there, so that it stays valid after the
# certificate expires. Without MORVALEN_SIGN_PKCS12 it does nothing: the
# build is unsigned. The password reaches osslsigncode through a pipe, never
# on a command line that other users could read.
#
#   sign.sh FILE...
set -euo pipefail
[ -n "${MORVALEN_SIGN_PKCS12:-}" ] || exit 0
fail() { echo "sign.sh: $*" >&2; exit 1; }
[ -f "$MORVALEN_SIGN_PKCS12" ] || fail "MORVALEN_SIGN_PKCS12 names $MORVALEN_SIGN_PKCS12, which is no file"
[ -n "${MORVALEN_SIGN_PASSWORD+set}" ] || fail "MORVALEN_SIGN_PKCS12 is set, MORVALEN_SIGN_PASSWORD is not"
timestamp=()
[ -z "${MORVALEN_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$MORVALEN_SIGN_TIMESTAMP_URL")
for file in "$@"; do
  signed=$file.signed
  osslsigncode sign -pkcs12 "$MORVALEN_SIGN_PKCS12" -readpass <(printf %s "$MORVALEN_SIGN_PASSWORD") \
               -n Morvalen -h sha256 "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null ||
    { rm -f "$signed"; fail "osslsigncode could not sign $file"; }
  mv "$signed" "$file"
  echo "sign.sh: signed $(basename "$file")${timestamp:+, timestamped}"
done
