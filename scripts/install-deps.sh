#!/usr/bin/env bash
# Installs the Debian packages Tolve needs to build, run and test, and only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev sqlite3 libjpeg-dev libsodium-dev
  libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev python3
  fonts-liberation fonts-dejavu-core
  poppler-utils qpdf clang clang-format clang-tidy libclang-rt-14-dev lld
  libcups2-dev cups cups-filters printer-driver-cups-pdf
  xvfb openbox xdotool x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
