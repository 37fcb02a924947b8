#!/usr/bin/env bash
# Builds lumidrop.exe for 64-bit Windows with MinGW-w64 and runs the tests under Wine.
#
#   scripts/windows.sh           set up, build, test (ends with CTest's closing line)
#   scripts/windows.sh deps      only build what Lumidrop builds against
#   scripts/windows.sh build     set up and build, no tests
#
# Qt, expat and GoogleTest for Windows are built once from Debian's own sources and kept under
# ${XDG_CACHE_HOME:-~/.cache}/lumidrop/windows, keyed by their Debian versions and the flags
# they were built with, so later runs only build Lumidrop. The program and the DLLs it needs
# land in build/windows/deploy, a folder that runs on Windows as it is.
#
# Environment: JOBS (parallel build jobs, default: cores, at most 8); LUMIDROP_SIGN_CERT,
# LUMIDROP_SIGN_KEY, LUMIDROP_SIGN_PASS_FILE and LUMIDROP_SIGN_TIMESTAMP sign the program and
# the installer (scripts/windows-sign.sh); without a certificate both stay unsigned.
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"
mode="${1:-all}"

jobs="${JOBS:-$(nproc)}"
[ "$jobs" -le 8 ] || jobs=8

cache="${XDG_CACHE_HOME:-$HOME/.cache}/lumidrop/windows"
build="$src/build/windows"
triple=x86_64-w64-mingw32
mkdir -p "$cache"

log() { printf '== %s\n' "$*" >&2; }
# Folders of a step that failed half-way go, and so does the Wine server of the tests.
temp_dirs=()
wine_prefix="$build/wine"
cleanup() {
  [ ${#temp_dirs[@]} -eq 0 ] || rm -rf "${temp_dirs[@]}"
  [ ! -d "$wine_prefix" ] || WINEPREFIX="$wine_prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
cache_temp() { # VARIABLE NAME: sets VARIABLE to a fresh folder in the cache, removed at exit
  local dir
  dir="$(mktemp -d "$cache/$2.XXXXXX")"
  temp_dirs+=("$dir")
  printf -v "$1" '%s' "$dir"
}
short_hash() { sha256sum | cut -c1-12; }

# --- packages on the build host ---------------------------------------------------------------
host_packages=(g++-mingw-w64-x86-64-posix wine64 wine ninja-build dpkg-dev xz-utils
  qt6-base-dev qt6-base-dev-tools googletest xvfb xdotool x11-utils libx11-dev g++ python3
  nsis qt6-translations-l10n qt6-tools-dev qt6-l10n-tools fonts-dejavu-core fonts-droid-fallback
  osslsigncode) # the Authenticode signature, and its test with a throwaway certificate
missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  log "installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi

# --- apt with its own folders, so the machine's package lists stay as they are ----------------
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)")

# The machine's own Debian sources, as both binary and source lists. Only entries for this
# Debian release are taken: third-party repositories rarely carry sources.
derive_sources() {
  . /etc/os-release
  local out="$apt_dir/sources.list.d/debian.sources" f
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk -v rel="$VERSION_CODENAME" 'BEGIN { RS = ""; ORS = "\n\n" }
      $0 ~ ("Suites:[^\n]*" rel) && $0 !~ /Enabled: *no/ {
        sub(/Types:[^\n]*/, "Types: deb deb-src"); print }' "$f" >>"$out"
  done
  : >"$apt_dir/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    grep -E "^deb(-src)? .*[[:space:]]$VERSION_CODENAME[-[:alnum:]]*[[:space:]]" "$f" |
      sed -E 's/^deb(-src)? /deb /; p; s/^deb /deb-src /' >>"$apt_dir/sources.list" || true
  done
}

apt_ready() {
  [ -n "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v -e lock -e partial)" ] && return
  log "apt lists of Debian's sources (own folders)"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  derive_sources
  apt-get "${apt_opts[@]}" update -qq
}

# Prints the version apt would fetch for a source request such as expat/bookworm.
source_version() {
  apt-get "${apt_opts[@]}" source --print-uris "$1" 2>/dev/null |
    sed -nE "s/^'[^']*' [^ _]+_([^ ]+)\.dsc .*/\1/p" | head -n1
}

# Unpacks a Debian source package (patches applied) into $2, once.
fetch_source() {
  local request="$1" dest="$2" tmp
  [ -d "$dest" ] && return
  cache_temp tmp fetch
  log "fetching source $request"
  (cd "$tmp" && apt-get "${apt_opts[@]}" source -qq "$request" >/dev/null)
  mv "$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)" "$dest"
  rm -rf "$tmp"
}

toolchain_hash="$(short_hash <cmake/mingw-w64-x86_64.cmake)"
# The installed Qt records this file's absolute path, so it lives in the cache, not the clone.
toolchain="$cache/toolchain-$toolchain_hash/mingw-w64-x86_64.cmake"
mkdir -p "$(dirname "$toolchain")"
[ -f "$toolchain" ] || cp cmake/mingw-w64-x86_64.cmake "$toolchain"
compiler_version="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"

# --- Qt 6 for Windows from Debian's qt6-base, the same version as the host's Qt tools ---------
qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_configure=(-xplatform win32-g++ -release -nomake examples -nomake tests -dbus-runtime
  -no-opengl -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype -no-icu
  -no-zstd -no-glib -no-fontconfig -no-feature-sql -no-feature-network
  -no-feature-printsupport -no-feature-androiddeployqt)
qt_key="$(printf '%s\n' "$qt_version" "$compiler_version" "$toolchain_hash" "${qt_configure[@]}" | short_hash)"
qt_prefix="$cache/qt-${qt_version//[^[:alnum:].+-]/_}-$qt_key"

# Debian drops Qt's Wintab headers; Wine's LGPL ones serve once the Wine-only macros they use
# are defined.
wintab_headers() {
  local dir="$1" wine_version tmp
  wine_version="$(dpkg-query -W -f='${Version}' wine64)"
  cache_temp tmp fetch
  (cd "$tmp" && apt-get "${apt_opts[@]}" download -qq "libwine-dev=$wine_version" >/dev/null)
  dpkg-deb -x "$tmp"/libwine-dev_*.deb "$tmp/x"
  mkdir -p "$dir"
  cp "$(find "$tmp/x" -path '*/windows/wintab.h' | head -n1)" "$dir/wine-wintab.h"
  cp "$(find "$tmp/x" -path '*/windows/pktdef.h' | head -n1)" "$dir/pktdef.h"
  rm -rf "$tmp"
  cat >"$dir/wintab.h" <<'EOF'
#pragma once
#include <windows.h>
#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(func) func##W
#  else
#    define WINELIB_NAME_AW(func) func##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#  define API WINAPI
#endif
#include "wine-wintab.h"
EOF
}

build_qt() {
  [ -f "$qt_prefix/.done" ] && return
  apt_ready
  local srcdir="$cache/src/qt6-base-$qt_version" bdir="$cache/build-qt-$qt_key"
  mkdir -p "$cache/src"
  fetch_source "qt6-base=$qt_version" "$srcdir"
  rm -rf "$bdir" "$qt_prefix"
  wintab_headers "$bdir/wintab"
  log "building Qt $qt_version for Windows (several minutes)"
  local t0=$SECONDS
  (cd "$bdir" && "$srcdir/configure" -prefix "$qt_prefix" -qt-host-path /usr "${qt_configure[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CXX_FLAGS="-I$bdir/wintab" >"$bdir/configure.log" 2>&1) ||
    { tail -n 40 "$bdir/configure.log"; exit 1; }
  (cd "$bdir" && cmake --build . --parallel "$jobs" >"$bdir/build.log" 2>&1) ||
    { tail -n 40 "$bdir/build.log"; exit 1; }
  (cd "$bdir" && cmake --install . >"$bdir/install.log" 2>&1) ||
    { tail -n 40 "$bdir/install.log"; exit 1; }
  log "Qt built in $((SECONDS - t0)) s"
  touch "$qt_prefix/.done"
  rm -rf "$bdir"
}

# --- expat from Debian's source, shared (CMake's FindEXPAT expects the DLL's import library) ---
expat_release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
build_expat() {
  local version key
  if [ -f "$cache/expat.version" ]; then
    version="$(cat "$cache/expat.version")"
  else
    apt_ready
    version="$(source_version "expat/$expat_release")"
    echo "$version" >"$cache/expat.version"
  fi
  key="$(printf '%s\n' "$version" "$compiler_version" "$toolchain_hash" | short_hash)"
  expat_prefix="$cache/expat-${version//[^[:alnum:].+-]/_}-$key"
  [ -f "$expat_prefix/.done" ] && return
  apt_ready
  local srcdir="$cache/src/expat-$version" bdir
  mkdir -p "$cache/src"
  fetch_source "expat/$expat_release" "$srcdir"
  # The patched sources test these switches with "#if XML_DTD == 1"; CMake's header defines
  # them empty.
  sed -i -E 's/^#cmakedefine (XML_DTD|XML_NS)$/#cmakedefine \1 1/' "$srcdir/expat/expat_config.h.cmake"
  cache_temp bdir build-expat
  log "building expat $version for Windows"
  cmake -S "$srcdir/expat" -B "$bdir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$expat_prefix" -DEXPAT_SHARED_LIBS=ON \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >"$bdir/log" 2>&1 &&
    cmake --build "$bdir" --parallel "$jobs" >>"$bdir/log" 2>&1 &&
    cmake --install "$bdir" >>"$bdir/log" 2>&1 || { tail -n 40 "$bdir/log"; exit 1; }
  touch "$expat_prefix/.done"
  rm -rf "$bdir"
}

# --- GoogleTest from the host's /usr/src/googletest ------------------------------------------
build_gtest() {
  local version key bdir
  version="$(dpkg-query -W -f='${Version}' googletest)"
  key="$(printf '%s\n' "$version" "$compiler_version" "$toolchain_hash" | short_hash)"
  gtest_prefix="$cache/googletest-${version//[^[:alnum:].+-]/_}-$key"
  [ -f "$gtest_prefix/.done" ] && return
  cache_temp bdir build-gtest
  log "building GoogleTest $version for Windows"
  cmake -S /usr/src/googletest -B "$bdir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >"$bdir/log" 2>&1 &&
    cmake --build "$bdir" --parallel "$jobs" >>"$bdir/log" 2>&1 &&
    cmake --install "$bdir" >>"$bdir/log" 2>&1 || { tail -n 40 "$bdir/log"; exit 1; }
  touch "$gtest_prefix/.done"
  rm -rf "$bdir"
}

t_deps=$SECONDS
build_expat
build_gtest
build_qt
log "dependencies ready in $((SECONDS - t_deps)) s"
[ "$mode" = deps ] && exit 0

# --- Lumidrop -------------------------------------------------------------------------------
# The end-to-end tests read the X screen with the same probe as the Linux ones, built for the
# build machine.
host_tools="$build/host"
mkdir -p "$host_tools"
if [ ! -x "$host_tools/xprobe" ] || [ tests/e2e/xprobe.cpp -nt "$host_tools/xprobe" ]; then
  g++ -std=c++20 -O2 -o "$host_tools/xprobe" tests/e2e/xprobe.cpp -lX11
fi

dll_path="$qt_prefix/bin:$expat_prefix/bin:$gtest_prefix/bin:/usr/lib/gcc/$triple/$(x86_64-w64-mingw32-g++-posix -dumpversion):/usr/$triple/lib"
# The Wine prefix of the tests, made before the build's test discovery needs it.
"$src/tests/windows/wine-run.sh" "$wine_prefix" "" cmd /c exit </dev/null >/dev/null 2>&1

t_build=$SECONDS
log "building Lumidrop for Windows"
cmake -S . -B "$build/tree" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_FIND_ROOT_PATH="$expat_prefix;$gtest_prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$src/tests/windows/wine-run.sh;$wine_prefix;$dll_path" \
  -DLUMIDROP_HOST_XPROBE="$host_tools/xprobe" >"$build/configure.log" 2>&1 ||
  { tail -n 40 "$build/configure.log"; exit 1; }
# The test discovery runs every test program under Wine at build time; no display for it.
env -u DISPLAY -u WAYLAND_DISPLAY cmake --build "$build/tree" --parallel "$jobs"
log "Lumidrop built in $((SECONDS - t_build)) s"

# --- the folder a user runs: the program, the DLLs it imports (followed to the end), the Qt
# plugins it loads (the Windows platform, its style, the icon reader) and Qt's own translations
# for Lumidrop's languages, in translations/, where Qt looks beside a deployed Qt6Core.dll -----
deploy="$build/deploy"
rm -rf "$deploy"
mkdir -p "$deploy"
cp "$build/tree/src/app/lumidrop.exe" "$deploy/"
for plugin in platforms/qwindows styles/qwindowsvistastyle imageformats/qico; do
  mkdir -p "$deploy/${plugin%/*}"
  cp "$qt_prefix/plugins/$plugin.dll" "$deploy/$plugin.dll"
done
IFS=: read -r -a dll_folders <<<"$dll_path"
queue=("$deploy"/lumidrop.exe "$deploy"/*/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -e "$deploy/$dll" ] && continue
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$dll" ]; then
        cp "$folder/$dll" "$deploy/$dll"
        queue+=("$deploy/$dll")
        break
      fi
    done # not found: a DLL of Windows itself
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\tDLL Name: //p')
done
x86_64-w64-mingw32-strip --strip-unneeded "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll
# Signed after the strip, which would break the signature, and before the zip and the installer
# take the program in.
scripts/windows-sign.sh "$deploy/lumidrop.exe"
# Lumidrop's languages, and Hebrew, which Qt's own texts lay out right to left.
mkdir -p "$deploy/translations"
for language in $(sed -n 's/^set(LUMIDROP_LANGUAGES \([^"]*\) CACHE.*/\1/p' translations/CMakeLists.txt) he; do
  cp "/usr/share/qt6/translations/qtbase_$language.qm" "$deploy/translations/"
done

# --- what a user reads: the licence, a README and the notices of everything shipped ----------
version="$(sed -n 's/^project(Lumidrop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# Notepad before Windows 10 1809 shows a text with bare line feeds on one line.
crlf() { sed 's/$/\r/'; }
underline() { printf '%s\n%s\n' "$1" "$(printf '%s' "$1" | tr -c '\n' '=')"; }
notice() { # TITLE FILE: a section of the notices file
  printf '\n\n'
  underline "$1"
  echo
  cat "$2"
}
expat_version="$(cat "$cache/expat.version")"
qt_upstream="$(sed -nE 's/^([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' <<<"$qt_version")"
gcc_runtime_version="$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime)"
mingw_version="$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
wine_version="$(dpkg-query -W -f='${Version}' wine64)"
sed "s/@VERSION@/$version/g" packaging/windows/README.txt | crlf >"$deploy/README.txt"
crlf <LICENSE >"$deploy/LICENSE.txt"
{
  underline "Third-party software shipped with Lumidrop $version for Windows"
  sed -e "s|@QT_VERSION@|$qt_upstream|g; s|@QT_DEBIAN_VERSION@|$qt_version|g" \
    -e "s|@QT_CONFIGURE@|${qt_configure[*]}|g; s|@WINE_VERSION@|$wine_version|g" \
    -e "s|@EXPAT_VERSION@|$expat_version|g; s|@GCC_RUNTIME_VERSION@|$gcc_runtime_version|g" \
    -e "s|@MINGW_VERSION@|$mingw_version|g" packaging/windows/notices-head.txt
  notice "Qt: Debian's copyright file of qt6-base $qt_version" \
    "$cache/src/qt6-base-$qt_version/debian/copyright"
  notice "expat: Debian's copyright file of expat $expat_version" \
    "$cache/src/expat-$expat_version/debian/copyright"
  notice "GCC run-time: Debian's copyright file of gcc-mingw-w64 $gcc_runtime_version" \
    /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
  notice "winpthreads: Debian's copyright file of mingw-w64 $mingw_version" \
    /usr/share/doc/mingw-w64-x86-64-dev/copyright
  notice "GNU Lesser General Public License, version 3" /usr/share/common-licenses/LGPL-3
  notice "GNU General Public License, version 3" /usr/share/common-licenses/GPL-3
  notice "GNU Lesser General Public License, version 2.1" /usr/share/common-licenses/LGPL-2.1
  notice "GNU General Public License, version 2" /usr/share/common-licenses/GPL-2
} | crlf >"$deploy/THIRD-PARTY-NOTICES.txt"

zip="$build/lumidrop-$version-win64.zip"
rm -f "$zip"
(cd "$deploy" && python3 -m zipfile -c "$zip" *)
log "deploy folder: $(du -sh "$deploy" | cut -f1), $(find "$deploy" -type f | wc -l) files;" \
  "zipped $(du -h "$zip" | cut -f1)"

# --- the installer (NSIS, per user), and for the tests a second one with a lower version
# number, to install over an older version --------------------------------------------------
# installer VERSION OUTFILE: the deploy folder as an installer of VERSION.
installer() {
  local files="$build/installer-files.nsh"
  {
    echo '!macro InstallFiles'
    find "$deploy" -type d -printf '%P\n' | sort | while read -r dir; do
      printf '  SetOutPath "$INSTDIR%s"\n' "${dir:+\\${dir//\//\\}}"
      find "$deploy/$dir" -maxdepth 1 -type f -printf '  File "%p"\n' | sort
    done
    echo '!macroend'
    echo '!macro UninstallFiles'
    find "$deploy" -type f -printf '%P\n' | sort | sed 's|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|'
    find "$deploy" -mindepth 1 -type d -printf '%P\n' | sort -r |
      sed 's|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|'
    echo '!macroend'
  } >"$files"
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$1" -DFILES="$files" -DOUTFILE="$2" \
    -DICON="$src/resources/windows/lumidrop.ico" -DLICENSE="$deploy/LICENSE.txt" \
    -DURL="$(sed -n 's/^set(LUMIDROP_SITE_URL "\([^"]*\)".*/\1/p' CMakeLists.txt)" \
    -DSIZE_KB="$(du -sk "$deploy" | cut -f1)" \
    ${LUMIDROP_SIGN_CERT:+"-DSIGN=$src/scripts/windows-sign.sh"} packaging/windows/lumidrop.nsi \
    >"$build/makensis.log" || { cat "$build/makensis.log"; exit 1; }
}
setup="$build/lumidrop-$version-win64-setup.exe"
installer "$version" "$setup"
scripts/windows-sign.sh "$setup"
older_setup="$build/test-installers/lumidrop-${version%.*}.$((${version##*.} - 1))-win64-setup.exe"
mkdir -p "$(dirname "$older_setup")"
installer "${version%.*}.$((${version##*.} - 1))" "$older_setup"
log "installer: $(du -h "$setup" | cut -f1)"

[ "$mode" = build ] && exit 0

# --- tests under Wine -------------------------------------------------------------------------
cd "$build/tree"
env -u DISPLAY -u WAYLAND_DISPLAY LUMIDROP_DEPLOY="$deploy" LUMIDROP_SETUP="$setup" \
  LUMIDROP_OLDER_SETUP="$older_setup" \
  ctest --output-on-failure --timeout 300 -j "$jobs"
