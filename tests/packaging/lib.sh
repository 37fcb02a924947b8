# Shared by the packaging tests. Source it; it expects APP_ID set.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# installed_files: every regular file an install puts under the prefix, sorted.
installed_files() {
  {
    echo "bin/lumidrop"
    echo "share/applications/$APP_ID.desktop"
    echo "share/metainfo/$APP_ID.metainfo.xml"
    for size in 16 32 48 64 128 256; do
      echo "share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    done
    echo "share/icons/hicolor/scalable/apps/$APP_ID.svg"
    echo "share/doc/lumidrop/changelog.gz"
    echo "share/doc/lumidrop/copyright"
    echo "share/man/man1/lumidrop.1.gz"
    echo "share/lintian/overrides/lumidrop"
  } | LC_ALL=C sort
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
  sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$2=//p}" "$1"
}

# validate_tree USR: the launcher and the metainfo under USR pass the desktop's own validators,
# the metainfo without even a pedantic remark.
validate_tree() {
  local usr=$1 remarks
  desktop-file-validate "$usr/share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
  remarks=$(appstreamcli validate --no-net --pedantic --no-color \
    "$usr/share/metainfo/$APP_ID.metainfo.xml" 2>/dev/null) || fail "appstreamcli validate: $remarks"
  if grep -Eq '^[EWIP]: ' <<<"$remarks"; then
    fail "appstreamcli validate --pedantic: $remarks"
  fi
}
