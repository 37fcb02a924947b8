# cmake --install into a scratch root: the files a desktop needs land where it looks, pass its
# validators, and agree with one another and with what the running program reports.
# Expects CMAKE, BUILD_DIR, SCRATCH, APP_ID and PROBE.
source "$(dirname "$0")/lib.sh"

root=$SCRATCH/root
rm -rf "$SCRATCH"
mkdir -p "$root"
DESTDIR=$root "$CMAKE" --install "$BUILD_DIR" --prefix /usr >"$SCRATCH/install.log" \
  || { cat "$SCRATCH/install.log"; fail "cmake --install"; }
usr=$root/usr

diff -u <(installed_files) <(cd "$usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) \
  || fail "installed files differ from the expected list"
[ -x "$usr/bin/lumidrop" ] || fail "bin/lumidrop is not executable"

validate_tree "$usr"

desktop=$usr/share/applications/$APP_ID.desktop
metainfo=$usr/share/metainfo/$APP_ID.metainfo.xml
exec_name=$(desktop_key "$desktop" Exec)
[ -x "$usr/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
[ "$(desktop_key "$desktop" Icon)" = "$APP_ID" ] || fail "Icon= is not $APP_ID"
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" \
  || fail "metainfo does not launch $APP_ID.desktop"
grep -q "<binary>$exec_name</binary>" "$metainfo" || fail "metainfo does not provide $exec_name"

{ read -r version; read -r desktop_file_name; } < <(QT_QPA_PLATFORM=offscreen "$PROBE")
[ "$desktop_file_name" = "$APP_ID" ] \
  || fail "the program names its desktop file '$desktop_file_name', installed is $APP_ID"
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] \
  || fail "metainfo's newest release is '$newest', the program reports '$version'"
echo "installed tree OK: $APP_ID $version"
