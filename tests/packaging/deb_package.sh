# cpack -G DEB: the package's control fields, its dependencies and its files; lintian finds
# nothing to warn about; unpacked, its launcher and metainfo still validate, and its changelog
# names this version on the metainfo's release date. Expects CPACK, BUILD_DIR, SCRATCH, APP_ID,
# VERSION and LINTIAN.
source "$(dirname "$0")/lib.sh"

rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"
"$CPACK" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH" >"$SCRATCH/cpack.log" 2>&1 \
  || { cat "$SCRATCH/cpack.log"; fail "cpack -G DEB"; }
deb=$SCRATCH/lumidrop_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$SCRATCH"; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lumidrop ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Package names only, without versions and alternatives' other halves.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libexpat1 libc6 libstdc++6 qt6-qpa-plugins; do
  grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done

recommends=$(field Recommends | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
for wanted in qt6-translations-l10n qt6-wayland; do
  grep -qx "$wanted" <<<"$recommends" || fail "Recommends lacks $wanted: $(field Recommends)"
done

listing=$(dpkg-deb -c "$deb")
diff -u <(installed_files | sed 's|^|./usr/|') \
  <(awk '$1 ~ /^-/ { print $6 }' <<<"$listing" | LC_ALL=C sort) \
  || fail "packaged files differ from the expected list"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/lumidrop$' <<<"$listing" \
  || fail "usr/bin/lumidrop is not an executable owned by root"

root=$SCRATCH/root
dpkg -x "$deb" "$root"
if readelf -S "$root/usr/bin/lumidrop" | grep -q '\.debug_'; then
  fail "the packaged binary carries debug information"
fi
validate_tree "$root/usr"

# Debian's policy checker, information, experimental and pedantic tags included: silent. (The
# one override the package carries, share/lintian/overrides/lumidrop, says why it holds.)
report=$("$LINTIAN" -I -E --pedantic --fail-on error,warning,info,pedantic \
  --no-tag-display-limit "$deb" 2>&1) || fail "lintian: $report"
if grep -Eq '^[EWIPX]: ' <<<"$report"; then
  fail "lintian: $report"
fi
# The package is built hardened and stripped of what strip leaves in. (Whole outputs first:
# grep -q stops reading early, which would fail the pipe.)
binary="$root/usr/bin/lumidrop"
grep -Eq 'FLAGS.*BIND_NOW' <<<"$(readelf -dW "$binary")" || fail "usr/bin/lumidrop is not bound now"
grep -q GNU_RELRO <<<"$(readelf -lW "$binary")" || fail "usr/bin/lumidrop has no RELRO"
grep -q __stack_chk_fail <<<"$(readelf -sW --dyn-syms "$binary")" ||
  fail "usr/bin/lumidrop has no stack protector"
if grep -q '\.comment' <<<"$(readelf -SW "$binary")"; then
  fail "usr/bin/lumidrop carries a .comment section"
fi

doc=$root/usr/share/doc/lumidrop
entry=$(gzip -dc "$doc/changelog.gz" | head -n 1)
[ "$entry" = "lumidrop ($VERSION) unstable; urgency=medium" ] \
  || fail "the changelog's newest entry is '$entry', the package is $VERSION"
trailer=$(gzip -dc "$doc/changelog.gz" | grep -m 1 '^ -- ')
released=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' \
  "$root/usr/share/metainfo/$APP_ID.metainfo.xml" | head -n 1)
[ "$(date -u -d "${trailer##*>  }" +%F)" = "$released" ] \
  || fail "the changelog's newest entry is of '${trailer##*>  }', the metainfo's release of $released"
[ "$(field Maintainer)" = "$(sed 's/^ -- \(.*>\)  .*/\1/' <<<"$trailer")" ] \
  || fail "the changelog is signed '$trailer', the Maintainer is $(field Maintainer)"
grep -qx 'License: MIT' "$doc/copyright" || fail "the copyright file does not name the MIT licence"
gzip -dc "$root/usr/share/man/man1/lumidrop.1.gz" | grep -q '^\.SH FILES' \
  || fail "the manual page has no FILES section"
echo "package OK: $(basename "$deb")"
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"
