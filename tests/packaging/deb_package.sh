# cpack -G DEB: the package's control fields, its dependencies and its files; unpacked, its
# launcher and metainfo still validate. Expects CPACK, BUILD_DIR, SCRATCH, APP_ID and VERSION.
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
echo "package OK: $(basename "$deb")"
echo "Depends: $(field Depends)"
