#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again: it only calls
# apt-get when something is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev qtdeclarative5-dev libqwt-qt5-dev libqt5svg5-dev
  fonts-wqy-microhei
  socat ser2net xvfb xauth x11-apps x11-utils imagemagick
  dpkg-dev help2man desktop-file-utils appstream bash-completion lintian
  qttools5-dev qttools5-dev-tools qttranslations5-l10n xdotool
  # Debian's serial terminal: the console CPU benchmark's reference
  cutecom
  # loads every core while the test suite runs, to check that it holds on a busy machine
  stress-ng
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
