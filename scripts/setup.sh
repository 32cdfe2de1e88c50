#!/usr/bin/env bash
# Installs what the build and the tests need, on a fresh Debian machine.
# Does nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ clang libclang-rt-14-dev make
  qtbase5-dev qtdeclarative5-dev libqt5svg5-dev qttools5-dev-tools
  qt5-image-formats-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev libarchive-dev pkg-config
  xvfb
  # The fonts the window's texts are measured in (the screenshot tests).
  fonts-dejavu-core fonts-dejavu-extra
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come with the machine rather than from Debian.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages the build reads (e.g. InDesign's scripting type declarations).
# The InDesign stand-in's schema is generated from types-for-adobe: install
# when node_modules is missing or lacks it.
if [ -f package.json ] && { [ ! -d node_modules ] || [ ! -f node_modules/types-for-adobe/InDesign/2015.3/index.d.ts ]; }; then
  npm ci --no-audit --no-fund --silent || npm install --no-audit --no-fund --silent
fi
