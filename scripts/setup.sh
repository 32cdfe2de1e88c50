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
  # The damage sweep's self-test (tests/tools/measure) runs under ctest.
  python3
  # The fonts the window's texts are measured in (the screenshot tests).
  fonts-dejavu-core fonts-dejavu-extra
  # A desktop unlike the one the tests were written on: the languages and the
  # far time zone CI runs the window's tests under a second time.
  locales tzdata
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

# The compiler's own messages in German, so that a check that reads them meets
# a compiler that speaks another language under the foreign run.
gcc_major=$(gcc -dumpversion 2>/dev/null | cut -d. -f1)
if [ -n "$gcc_major" ] && ! dpkg-query -W -f='${Status}' "gcc-$gcc_major-locales" 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if ! apt-cache show "gcc-$gcc_major-locales" >/dev/null 2>&1; then
    $SUDO apt-get update -qq
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "gcc-$gcc_major-locales" \
    || echo "setup: gcc-$gcc_major-locales is not to be had; the compiler keeps to English"
fi
# The C library's data of the foreign languages (dates, messages).
for loc in de_DE fr_FR; do
  if ! locale -a 2>/dev/null | grep -qix "$loc.utf8"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    # Warnings about the source data end localedef non-zero; what counts is the result.
    $SUDO localedef -i "$loc" -c -f UTF-8 "$loc.UTF-8" || true
    locale -a 2>/dev/null | grep -qix "$loc.utf8" || echo "setup: the $loc language could not be made"
  fi
done
