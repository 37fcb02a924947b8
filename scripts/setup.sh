#!/usr/bin/env bash
# Installs the Debian packages Lumidrop needs; quiet when all are there.
# Usage: scripts/setup.sh [run|test]
#   run   what building and running the program need (scripts/run.sh)
#   test  that and everything the whole test suite uses: the desktops it tests on, the
#         validators, the fuzzing compiler (scripts/test.sh; the default)
set -euo pipefail
set_name="${1:-test}"

run_packages=(
  cmake make g++ pkgconf  # make: CMake's generator, not always installed beside it
  # Qt and its platform plugins: xcb for X11, qt6-wayland to run natively under Wayland.
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland libgl-dev
  libexpat1-dev  # the settings file
  libxcb1-dev libxcb-shm0-dev  # the X11 capture through MIT-SHM
  libxcb-shape0-dev  # the window that holds the snapshot above every other takes no input
  # The program's own screen copy under Wayland: the client library and wayland-scanner.
  libwayland-dev libwayland-bin
  fonts-dejavu-core  # text in the window, on a machine that has no other font
  # The window's languages: lrelease at build time, and Qt's own texts (the colour chooser's).
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
)

test_packages=(
  libgtest-dev
  libxml2-dev  # the second XML parser of the differential fuzz target, never the program
  clang libclang-rt-14-dev  # the libFuzzer build of fuzz/ (LUMIDROP_FUZZ)
  clang-format  # the layout check of the sources
  xvfb xdotool x11-utils x11-xserver-utils libx11-dev libxext-dev libxtst-dev libxinerama-dev
  # Two real RandR outputs with no display, for the desktops and Wine, which read outputs where
  # Xvfb has only monitors: Xorg and its dummy video driver. The tests start /usr/lib/xorg/Xorg
  # itself, which needs no console with this driver, so it runs as any user without the setuid
  # wrapper (xserver-xorg-legacy) and its Xwrapper.config.
  xserver-xorg-core xserver-xorg-video-dummy
  libxcb-damage0-dev libxcb-xtest0-dev  # the sniff benchmark's paint watch and pointer
  # The X11 desktops of tests/e2e/desktops: window managers, panels, a compositor, wmctrl; marco
  # and muffin abort without their settings daemons' schemas, KWin has no title bars without
  # its Breeze style.
  openbox tint2 picom xfwm4 xfce4-panel icewm metacity marco mate-panel
  mate-settings-daemon-common muffin cinnamon-settings-daemon mutter kwin-x11 kwin-style-breeze
  wmctrl
  libsm-dev libice-dev  # the e2e tests' own session manager
  # The packaging tests: validators, cpack's dpkg-shlibdeps, readelf on the packed program.
  desktop-file-utils appstream dpkg-dev file binutils
  lintian  # and Debian's own check of the package
  # The headless Wayland desktop of tests/wayland: sway, its own session bus, the desktop
  # portal (Debian's 1.16 offers Screenshot only beside an Access back-end, here the GTK one;
  # fusermount3 takes its document store down), grim for screenshots and pixels, wtype for keys.
  sway dbus dbus-daemon dbus-bin xdg-desktop-portal fuse3 xdg-desktop-portal-wlr
  xdg-desktop-portal-gtk pipewire pipewire-bin grim wtype jq
  # cage, a kiosk compositor that leaves a window with a parent at its own size, nested in
  # that sway for its input (tests/wayland/cage.sh).
  cage
  xwayland  # the X server of sway's and the shell's sessions, for Qt on xcb inside them
  # The GNOME and KDE Plasma test-beds beside it (gnome-stack.sh, kde-stack.sh): the shell and
  # its portal back-end with dconf for the shell's settings, gdbus to drive them; kwin_wayland
  # and KDE's portal back-end, a Qt 5 program whose screenshot code loads QML even when it asks
  # nothing; Mesa for the compositors' software rendering.
  gnome-shell xdg-desktop-portal-gnome dconf-service dconf-gsettings-backend libglib2.0-bin
  kwin-wayland xdg-desktop-portal-kde qtwayland5 qml-module-org-kde-kirigami2
  qml-module-qtquick-controls2 qml-module-qtquick-layouts plasma-workspace
  libgl1-mesa-dri procps
  weston  # a Wayland desktop with neither screen copy nor a portal back-end: the sniff's failure
  at-spi2-core python3 python3-pyatspi  # tests/a11y: the accessibility bus, read as a screen reader does
  orca speech-dispatcher  # tests/a11y: a real screen reader, its speech written to a file
  fonts-droid-fallback  # Chinese and Japanese glyphs for the captions' fit test
  stress-ng  # scripts/flake-hunt.sh: the load the tests are repeated under
)

case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# cannot_install WHY [HOW]: names the missing packages, the command that installs them as root
# and HOW the user could do it with sudo instead, then stops.
cannot_install() {
  local user how
  user="$(id -un)"
  how="${2:-allow $user to use sudo (as root: adduser $user sudo, then log in again)}"
  cat >&2 <<EOF
Lumidrop needs Debian packages that are not installed:
  ${missing[*]}
$1
Install them as root:
  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'
or $how, and run this again.
EOF
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cannot_install "Installing them takes root, and sudo is not installed." \
      "install sudo and allow $(id -un) to use it (as root: apt-get install sudo, then adduser $(id -un) sudo, and log in again)"
  fi
  # Nothing here waits for a password with no one at a terminal to type it. sudo -v without
  # one turns away at once a user it never lets in, and otherwise says it wants the password.
  if ! sudo -n true 2>/dev/null; then
    answer="$(LC_ALL=C sudo -n -v 2>&1)" || true
    answer="${answer##*$'\n'}"
    if grep -q 'may not run sudo' <<<"$answer"; then
      cannot_install "Installing them takes root, and sudo does not let $(id -un) in: $answer"
    elif [ -t 0 ]; then
      echo "Installing them takes root: sudo asks for $(id -un)'s password." >&2
      sudo -v || cannot_install "sudo did not let $(id -un) install them."
    else
      cannot_install "Installing them takes root, and sudo wants $(id -un)'s password; there is no terminal to ask on." \
        "open a terminal, where sudo can ask for it"
    fi
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
