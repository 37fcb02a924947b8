#!/usr/bin/env bash
# Installs the Debian packages Lumidrop needs to build, run and test; quiet when all are there.
set -euo pipefail

packages=(
  cmake g++ pkgconf
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libexpat1-dev
  libxml2-dev  # the second XML parser of the differential fuzz target, never the program
  libgtest-dev
  clang libclang-rt-14-dev  # the libFuzzer build of fuzz/ (LUMIDROP_FUZZ)
  clang-format  # the layout check of the sources
  xvfb xdotool x11-utils x11-xserver-utils libx11-dev libxext-dev libxtst-dev libxinerama-dev
  libxcb1-dev libxcb-shm0-dev  # the X11 capture through MIT-SHM
  libxcb-damage0-dev libxcb-xtest0-dev  # the sniff benchmark's paint watch and pointer
  # The X11 desktops of tests/e2e/desktops: window managers, panels, a compositor, wmctrl; marco
  # and muffin abort without their settings daemons' schemas, KWin has no title bars without
  # its Breeze style.
  openbox tint2 picom xfwm4 xfce4-panel icewm metacity marco mate-panel
  mate-settings-daemon-common muffin cinnamon-settings-daemon mutter kwin-x11 kwin-style-breeze
  wmctrl
  libsm-dev libice-dev  # the e2e tests' own session manager
  fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file  # the packaging tests: validators, cpack's dpkg-shlibdeps
  lintian  # and Debian's own check of the package
  # The headless Wayland desktop of tests/wayland: sway, its own session bus, the desktop
  # portal (Debian's 1.16 offers Screenshot only beside an Access back-end, here the GTK one),
  # grim for screenshots and pixels, wtype for keys.
  sway dbus xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire
  grim wtype jq qt6-wayland
  # The program's own screen copy under Wayland, the tests' pointer client and the benchmark's
  # frame clock: the Wayland client library and wayland-scanner.
  libwayland-dev libwayland-bin
  # The GNOME and KDE Plasma test-beds beside it (gnome-stack.sh, kde-stack.sh): the shell and
  # its portal back-end with dconf for the shell's settings, gdbus to drive them; kwin_wayland
  # and KDE's portal back-end, a Qt 5 program whose screenshot code loads QML even when it asks
  # nothing; Mesa for the compositors' software rendering.
  gnome-shell xdg-desktop-portal-gnome dconf-service dconf-gsettings-backend libglib2.0-bin
  kwin-wayland xdg-desktop-portal-kde qtwayland5 qml-module-org-kde-kirigami2
  qml-module-qtquick-controls2 qml-module-qtquick-layouts plasma-workspace
  libgl1-mesa-dri procps
  at-spi2-core python3-pyatspi  # tests/a11y: the accessibility bus, read as a screen reader does
  stress-ng  # scripts/flake-hunt.sh: the load the tests are repeated under
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cat >&2 <<EOF
Lumidrop needs Debian packages that are not installed:
  ${missing[*]}
Installing them takes root, and sudo is not installed. Either install them as root:
  su -c 'apt-get install --no-install-recommends ${missing[*]}'
or install sudo and allow your user to use it (as root: apt-get install sudo, then
adduser $(id -un) sudo, and log in again), and run this again.
EOF
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
