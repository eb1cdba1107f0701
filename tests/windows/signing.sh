#!/usr/bin/env bash
# Signing as the build does it with a publisher's certificate (see
# packaging/windows/sign.sh), tried on copies of what the build made, with a
# throwaway code-signing certificate made here: morvalen.exe from the zip,
# the installer and the MSI each carry a signature that osslsigncode
# verifies against that certificate. The build itself, given no
# certificate, is unsigned (a build signed by its publisher skips the test). A wrong password or a timestamp server that does
# not answer stops the signing with a message and leaves the file as it was.
#
#   signing.sh ZIP SETUP MSI WORK_DIR
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: signing.sh ZIP SETUP MSI WORK_DIR" >&2; exit 2; }
zip=$1 setup=$2 msi=$3 work=$4
sign=$(cd "$(dirname "$0")/../../packaging/windows" && pwd)/sign.sh
fail() { echo "signing: $*" >&2; exit 1; }
if [ -n "${MORVALEN_SIGN_PKCS12:-}" ]; then
  # Status 77: CTest reports the test as skipped.
  echo "signing: the build was signed with the certificate in MORVALEN_SIGN_PKCS12; the test needs an unsigned one"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
unset MORVALEN_SIGN_PASSWORD MORVALEN_SIGN_TIMESTAMP_URL

for package in "$setup" "$msi"; do
  if osslsigncode verify -in "$package" >/dev/null 2>&1; then
    fail "$(basename "$package") is signed, though the build was given no certificate"
  fi
done

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Morvalen throwaway test signer" \
        -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
        -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
        -passout pass:'a p@ss word'

# The zip holds one folder, named for the package.
unzip -q -o -j "$zip" '*/morvalen.exe' -d "$work"
cp "$setup" "$msi" "$work/"
files=("$work/morvalen.exe" "$work/$(basename "$setup")" "$work/$(basename "$msi")")

before=$(sha256sum "${files[0]}")
if MORVALEN_SIGN_PKCS12=$work/signer.p12 MORVALEN_SIGN_PASSWORD=wrong "$sign" "${files[0]}" 2>"$work/err"; then
  fail "signing with a wrong password succeeded"
fi
grep -q 'could not sign' "$work/err" || fail "a wrong password gave no message: $(cat "$work/err")"
if MORVALEN_SIGN_PKCS12=$work/signer.p12 MORVALEN_SIGN_PASSWORD='a p@ss word' \
   MORVALEN_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ "$sign" "${files[0]}" 2>"$work/err"; then
  fail "signing with a timestamp server that does not answer succeeded"
fi
[ "$(sha256sum "${files[0]}")" = "$before" ] || fail "a failed signing changed morvalen.exe"

MORVALEN_SIGN_PKCS12=$work/signer.p12 MORVALEN_SIGN_PASSWORD='a p@ss word' "$sign" "${files[@]}"
for file in "${files[@]}"; do
  result=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$file" 2>&1) ||
    { echo "$result" >&2; fail "the signature of $(basename "$file") does not verify"; }
  grep -q 'Subject: .*CN *= *Morvalen throwaway test signer' <<<"$result" ||
    fail "$(basename "$file") is not signed by the test certificate"
  echo "$(basename "$file"): $(grep -m1 'Signature verification' <<<"$result")"
done
echo "signing: morvalen.exe, the installer and the MSI signed and verified; the build unsigned without a certificate"
