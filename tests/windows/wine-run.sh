#!/usr/bin/env bash
# Runs a Windows program under Wine; CTest uses it as the cross-compiling emulator.
#   wine-run.sh PREFIX DLL_FOLDERS PROGRAM [ARGS...]
# PREFIX is a Wine prefix of its own (made on first use), DLL_FOLDERS a colon-separated list of
# folders the program finds its DLLs in.
set -euo pipefail
export WINEPREFIX="$1"
dll_folders="$2"
shift 2

export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and their installers would ask. No menu entries
# for the desktop, which Wine would write into the user's home.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"
# Whatever else Wine keeps for the user goes into a home beside the prefix, not into the home of
# whoever runs the tests.
export HOME="$WINEPREFIX.home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"

server="$(dirname "$wine")/wineserver"
[ -x "$server" ] || server=wineserver
# Tests run in parallel: one of them makes the prefix, the others wait for it. Then a server
# that stays a minute after its last program, so the hundreds of short test programs do not
# start one each; the first program on a server also starts Wine's own services, which would
# keep the caller's output open (and CTest waiting on it) for as long as they run, so they are
# started here, apart from it.
mkdir -p "$(dirname "$WINEPREFIX")"
# (What is started under the lock must not inherit it, or the server would hold it for good.)
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    DISPLAY= "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    "$server" -w 9>&-
  fi
  # The prefix links the Windows user's Desktop, Documents and the like to the home it was made
  # with; a prefix made before the home above was its own still leads into the user's.
  for link in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
    if [ -L "$link" ] && [ "$(readlink "$link")" != "$HOME" ]; then
      ln -sfn "$HOME" "$link"
    fi
  done
  if "$server" -p60 2>/dev/null 9>&-; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"

# Wine maps the root of the Unix file system to drive Z:.
path=
IFS=: read -r -a folders <<<"$dll_folders"
for folder in "${folders[@]}"; do
  [ -n "$folder" ] && path+="Z:${folder//\//\\};"
done
export WINEPATH="$path"

# Without a console Qt sends test output and messages to the debugger, which nobody reads.
export QT_FORCE_STDERR_LOGGING="${QT_FORCE_STDERR_LOGGING:-1}"

# The offscreen platform of the widget tests reads its fonts from one folder, not from Windows,
# and Qt ships none: a folder of links to the host's DejaVu (the tests' layouts are measured in
# DejaVu Sans, as on Linux) and Droid fallback fonts (Chinese and Japanese), beside the prefix.
if [ -z "${QT_QPA_FONTDIR:-}" ]; then
  fonts="$WINEPREFIX.fonts"
  if [ ! -d "$fonts" ]; then
    mkdir -p "$fonts.tmp.$$"
    for font in /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/droid/*.ttf; do
      [ -e "$font" ] && ln -s "$font" "$fonts.tmp.$$/"
    done
    mv -T "$fonts.tmp.$$" "$fonts" 2>/dev/null || rm -rf "$fonts.tmp.$$"
  fi
  export QT_QPA_FONTDIR="Z:${fonts//\//\\}"
fi

# Wine hands its programs a Unix variable named WINE<NAME> as <NAME>, and the Qt ones only so.
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep -E '^(QT|QTEST)_')

exec "$wine" "$@"
