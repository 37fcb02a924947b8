#!/usr/bin/env bash
# Signs Windows programs in place with Authenticode (osslsigncode), when the environment names a
# code-signing certificate; otherwise leaves them as they are and says they are unsigned.
# scripts/windows.sh runs it on lumidrop.exe before the zip and the installer are made, and on
# the installer after.
#
#   scripts/windows-sign.sh [--name NAME] FILE...
#   --name  what the messages call the file (NSIS hands the uninstaller over under a made-up name)
#
# Environment:
#   LUMIDROP_SIGN_CERT       the certificate (PEM or DER, with its chain), or a PKCS#12 file
#                            (.pfx, .p12) holding certificate and key
#   LUMIDROP_SIGN_KEY        the private key (PEM or DER); not with a PKCS#12 file
#   LUMIDROP_SIGN_PASS_FILE  a file whose first line is the password of the key or the PKCS#12
#                            file, if it has one (the password itself goes on no command line)
#   LUMIDROP_SIGN_TIMESTAMP  a time-stamping server's address, so that the signature stays
#                            valid after the certificate expires (none: no time stamp)
set -euo pipefail

log() { printf '== %s\n' "$*" >&2; }
die() { printf 'windows-sign.sh: %s\n' "$*" >&2; exit 1; }

shown=
if [ "${1:-}" = --name ]; then
  shown=$2
  shift 2
fi
[ $# -gt 0 ] || die "name the files to sign"
cert="${LUMIDROP_SIGN_CERT:-}"
key="${LUMIDROP_SIGN_KEY:-}"
pass_file="${LUMIDROP_SIGN_PASS_FILE:-}"
names=()
for file in "$@"; do names+=("${shown:-${file##*/}}"); done

if [ -z "$cert" ]; then
  [ -z "$key" ] || die "LUMIDROP_SIGN_KEY is set, LUMIDROP_SIGN_CERT is not"
  log "unsigned: ${names[*]} (no LUMIDROP_SIGN_CERT)"
  exit 0
fi
# A build that was meant to be signed and cannot be stops here rather than ship unsigned.
command -v osslsigncode >/dev/null || die "osslsigncode is not installed (apt-get install osslsigncode)"
[ -r "$cert" ] || die "cannot read the certificate named by LUMIDROP_SIGN_CERT"
case "$cert" in
  *.pfx | *.p12)
    [ -z "$key" ] || die "LUMIDROP_SIGN_KEY is set beside a PKCS#12 file, which holds the key"
    credentials=(-pkcs12 "$cert") ;;
  *)
    [ -n "$key" ] || die "LUMIDROP_SIGN_CERT is set, LUMIDROP_SIGN_KEY is not"
    [ -r "$key" ] || die "cannot read the key named by LUMIDROP_SIGN_KEY"
    credentials=(-certs "$cert" -key "$key") ;;
esac
if [ -n "$pass_file" ]; then
  [ -r "$pass_file" ] || die "cannot read the file named by LUMIDROP_SIGN_PASS_FILE"
  credentials+=(-readpass "$pass_file")
fi
timestamp=()
[ -z "${LUMIDROP_SIGN_TIMESTAMP:-}" ] || timestamp=(-t "$LUMIDROP_SIGN_TIMESTAMP")
url="$(sed -n 's/^set(LUMIDROP_SITE_URL "\([^"]*\)".*/\1/p' "$(dirname "$0")/../CMakeLists.txt")"

for file in "$@"; do
  # Into a copy first: a failed signature leaves the file as it was, not half written.
  out="$file.signing"
  if ! osslsigncode sign "${credentials[@]}" "${timestamp[@]}" -h sha256 -n Lumidrop \
    ${url:+-i "$url"} -in "$file" -out "$out" </dev/null >"$out.log" 2>&1; then
    cat "$out.log" >&2
    rm -f "$out" "$out.log"
    die "signing ${shown:-${file##*/}} failed"
  fi
  rm -f "$out.log"
  mv "$out" "$file"
done
log "signed: ${names[*]} (${timestamp[*]:+time-stamped, }certificate ${cert##*/})"
