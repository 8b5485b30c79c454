#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 lld python3
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
  libqt6printsupport6 libqt6network6 libqt6sql6 libqt6test6
  libgl-dev
  libxml2-dev libxml2-utils libsqlite3-dev libxlsxwriter-dev libcurl4-openssl-dev zlib1g-dev
  openssl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fontconfig
  python3-openpyxl poppler-utils
  iputils-ping iproute2
  locales
  tftpd-hpa
  zbar-tools zxing-cpp-tools
  libzint-dev zint
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
