#!/usr/bin/env bash
# Installs every Debian package QEVCLI needs to build, run and test.
# Quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n xdg-utils
  libgl-dev libxkbcommon-dev
  libhpdf-dev libzip-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils unzip xvfb xauth python3 python3-aiosmtpd
  fonts-liberation2 fonts-urw-base35 fontconfig
  clang libclang-rt-14-dev
  cups-daemon cups-client libcups2-dev libxlsxwriter-dev libxml2-utils openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
