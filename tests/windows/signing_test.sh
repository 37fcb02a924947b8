#!/usr/bin/env bash
# scripts/windows-sign.sh with a throwaway certificate made here: the signed program verifies
# against that certificate and no other, a PKCS#12 file signs as well, the password reaches no
# command line and no output, a failed signature leaves the file as it was, and without a
# certificate the file stays unsigned and the script says so. The installer too, when
# LUMIDROP_SETUP names one. Expects LUMIDROP_EXE and SIGN_SCRIPT.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset LUMIDROP_SIGN_CERT LUMIDROP_SIGN_KEY LUMIDROP_SIGN_PASS_FILE LUMIDROP_SIGN_TIMESTAMP

password="throwaway-$RANDOM-$RANDOM"
printf '%s\n' "$password" >"$work/pass"
# signer NAME: a self-signed code-signing certificate NAME.pem with its encrypted key NAME.key.
signer() {
  openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=Lumidrop test signer $1" \
    -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
    -passout "file:$work/pass" -keyout "$work/$1.key" -out "$work/$1.pem" >/dev/null 2>&1 ||
    fail "openssl could not make a certificate"
}
signer one
signer other
verifies() { osslsigncode verify -CAfile "$2" -in "$1" >/dev/null 2>&1; }

# The password must show on no command line: osslsigncode's arguments are recorded on the way.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\nexec "%s" "$@"\n' "$work/arguments" \
  "$(command -v osslsigncode)" >"$work/bin/osslsigncode"
chmod +x "$work/bin/osslsigncode"
sign() {
  local status=0
  PATH="$work/bin:$PATH" bash "$SIGN_SCRIPT" "$@" >"$work/out" 2>&1 || status=$?
  cat "$work/out" >>"$work/all-output"
  return "$status"
}

# Without a certificate: unchanged, and said so.
cp "$LUMIDROP_EXE" "$work/plain.exe"
sign "$work/plain.exe" || fail "without a certificate the script failed: $(cat "$work/out")"
grep -q 'unsigned: plain.exe' "$work/out" || fail "no word of an unsigned file: $(cat "$work/out")"
cmp -s "$LUMIDROP_EXE" "$work/plain.exe" || fail "the file changed without a certificate"
! verifies "$work/plain.exe" "$work/one.pem" || fail "an unsigned file verifies"

# Certificate, key and password file.
cp "$LUMIDROP_EXE" "$work/lumidrop.exe"
LUMIDROP_SIGN_CERT="$work/one.pem" LUMIDROP_SIGN_KEY="$work/one.key" \
  LUMIDROP_SIGN_PASS_FILE="$work/pass" sign "$work/lumidrop.exe" ||
  fail "signing failed: $(cat "$work/out")"
grep -q 'signed: lumidrop.exe' "$work/out" || fail "no word of the signature: $(cat "$work/out")"
verifies "$work/lumidrop.exe" "$work/one.pem" ||
  fail "the signed program does not verify: $(osslsigncode verify -CAfile "$work/one.pem" -in "$work/lumidrop.exe" 2>&1 | tail -n 5)"
! verifies "$work/lumidrop.exe" "$work/other.pem" || fail "the program verifies against another certificate"
[ -z "$(find "$work" -name '*.signing*')" ] || fail "the signing left its copy behind"

# A wrong password: the script fails and the file is as it was.
printf 'not-%s\n' "$password" >"$work/wrong"
cp "$LUMIDROP_EXE" "$work/wrong.exe"
! LUMIDROP_SIGN_CERT="$work/one.pem" LUMIDROP_SIGN_KEY="$work/one.key" \
  LUMIDROP_SIGN_PASS_FILE="$work/wrong" sign "$work/wrong.exe" || fail "a wrong password signed"
cmp -s "$LUMIDROP_EXE" "$work/wrong.exe" || fail "a failed signature changed the file"
# Half a pair is a mistake, not an unsigned build.
! LUMIDROP_SIGN_CERT="$work/one.pem" sign "$work/wrong.exe" || fail "a certificate without its key passed"
! LUMIDROP_SIGN_KEY="$work/one.key" sign "$work/wrong.exe" || fail "a key without its certificate passed"

# A PKCS#12 file, the form a certificate authority hands out.
# (OpenSSL reads the second line for -passout when both name the same file.)
cp "$work/pass" "$work/pass.pfx"
openssl pkcs12 -export -in "$work/one.pem" -inkey "$work/one.key" -passin "file:$work/pass" \
  -passout "file:$work/pass.pfx" -out "$work/one.pfx" >/dev/null 2>&1 || fail "openssl could not pack a PKCS#12 file"
cp "$LUMIDROP_EXE" "$work/pfx.exe"
LUMIDROP_SIGN_CERT="$work/one.pfx" LUMIDROP_SIGN_PASS_FILE="$work/pass" sign "$work/pfx.exe" ||
  fail "signing with a PKCS#12 file failed: $(cat "$work/out")"
verifies "$work/pfx.exe" "$work/one.pem" || fail "the program signed from a PKCS#12 file does not verify"

if [ -n "${LUMIDROP_SETUP:-}" ]; then
  cp "$LUMIDROP_SETUP" "$work/setup.exe"
  LUMIDROP_SIGN_CERT="$work/one.pem" LUMIDROP_SIGN_KEY="$work/one.key" \
    LUMIDROP_SIGN_PASS_FILE="$work/pass" sign "$work/setup.exe" ||
    fail "signing the installer failed: $(cat "$work/out")"
  verifies "$work/setup.exe" "$work/one.pem" || fail "the signed installer does not verify"
fi

[ -s "$work/arguments" ] || fail "osslsigncode was never run"
! grep -qF "$password" "$work/arguments" || fail "the password was on osslsigncode's command line"
! grep -qF "$password" "$work/all-output" || fail "the password was in the script's output"
echo "signing: passed${LUMIDROP_SETUP:+ (the installer too)}"
