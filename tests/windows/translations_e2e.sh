#!/usr/bin/env bash
# The deploy folder's Qt translations under Wine: a program started from that folder finds
# translations\qtbase_*.qm beside its Qt6Core.dll (Qt's place for them without a qt.conf), so
# in German the colour chooser's buttons are Qt's German ones, and in Hebrew, which Lumidrop
# has no texts of its own for, Qt's translation lays the window out right to left.
# tests/ui/LanguageProbe.cpp, put into a copy of the deploy folder, reports what was shown.
if [ -z "${LUMIDROP_DEPLOY:-}" ]; then
  echo "SKIPPED: no deploy folder named (LUMIDROP_DEPLOY): scripts/windows.sh makes it"
  exit 77
fi
set -euo pipefail
work="$(mktemp -d)"
prefix="$work/wine"
cleanup() {
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp -al "$WINE_TEMPLATE_PREFIX" "$prefix"
for reg in "$prefix"/*.reg; do
  cp --remove-destination "$WINE_TEMPLATE_PREFIX/${reg##*/}" "$reg"
done
cp -al "$LUMIDROP_DEPLOY" "$work/deploy"
cp "$LANGUAGE_PROBE" "$work/deploy/"
# The program never loads the offscreen platform, so the deploy folder has none; the copy gets
# the build's (WINE_DLL_PATH starts with the Qt for Windows' bin folder).
cp "${WINE_DLL_PATH%%:*}/../plugins/platforms/qoffscreen.dll" "$work/deploy/platforms/"
probe="$work/deploy/$(basename "$LANGUAGE_PROBE")"

# shown LOCALE: the probe's report in that locale (Wine takes the Windows user's language from
# the Unix locale variables); no DLL folders, so only the deploy folder's Qt is found.
shown() {
  (cd "$work" && env -u LANGUAGE LC_ALL= LANG="$1" QT_QPA_PLATFORM=offscreen \
    "$WINE_RUN" "$prefix" "" "$probe" </dev/null 2>"$work/probe.log") ||
    { cat "$work/probe.log" >&2; fail "the probe failed in $1"; }
}
field() { python3 -c 'import json, sys; print(json.dumps(json.loads(sys.stdin.read())[sys.argv[1]], ensure_ascii=False))' "$1"; }

german="$(shown de_DE.UTF-8)"
[ "$(field title <<<"$german")" = '"Lumidrop - Der Lumidrop"' ] ||
  fail "German title: $(field title <<<"$german")"
buttons="$(field chooserButtons <<<"$german")"
grep -q '"Abbrechen"' <<<"$buttons" || fail "the chooser's buttons in German: $buttons"

hebrew="$(shown he_IL.UTF-8)"
[ "$(field rightToLeft <<<"$hebrew")" = true ] || fail "in Hebrew the window is not right to left"
english="$(shown en_US.UTF-8)"
grep -q '"Cancel"' <<<"$(field chooserButtons <<<"$english")" ||
  fail "the chooser's buttons in English: $(field chooserButtons <<<"$english")"
echo "wine translations_e2e: passed (German buttons $buttons)"
