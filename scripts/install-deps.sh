#!/usr/bin/env bash
# Installs the Debian packages that building and running Orbelia need; with --test, also those
# that its tests need. Does nothing when every package is already there.
# Usage: scripts/install-deps.sh [--test]
set -euo pipefail

# Running: the Qt libraries and plugins, the chime's decoders, the fonts, the opener of the manual,
# the calendar library and the keyring's.
packages=(
  qt6-qpa-plugins qt6-translations-l10n qt6-image-formats-plugins libqt6svg6 libical3
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation2 fonts-dejavu-core xdg-utils libqt6keychain1
)
# Building.
packages+=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-l10n-tools
  libgl-dev libical-dev zlib1g-dev qtkeychain-qt6-dev libxxhash-dev
)
# Testing: a private X server and its tools, the manual's reader, the checkers of the desktop
# files and the launcher of menu entries (gio), clang for the fuzz targets, the checkers of the
# sources' layout and of the shell scripts (clang-format, shellcheck), and a private D-Bus
# session with the accessibility bus and its Python client for the screen-reader test (the
# session also carries the notification service of the live warnings' tests), the Orca screen
# reader with a window manager that gives the keyboard back after a box, and two calendar
# servers (Radicale, Xandikos), an HTTP client and the maker of a certificate for the
# publishing tests, and python-icalendar to read the published time zones as another program.
if [ "${1-}" = --test ]; then
  packages+=(
    xvfb xauth xdotool x11-utils poppler-utils
    desktop-file-utils appstream libglib2.0-bin
    clang libclang-rt-14-dev clang-format shellcheck
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 orca openbox
    radicale xandikos curl openssl python3-icalendar
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
