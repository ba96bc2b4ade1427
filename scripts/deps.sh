#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; skips what is
# already there. Needs root (or sudo) only when something is missing.
#   --windows   also what the Windows builds, their tests under Wine and the zips need
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format
  qt6-base-dev qt6-translations-l10n libstb-dev libpng-dev
  libgtest-dev libbenchmark-dev
  # Metafile text of the software raster: glyphs from FreeType, face names through fontconfig.
  libfreetype-dev libfontconfig-dev
  libxcb1-dev xvfb xauth xdotool openbox x11-utils imagemagick fonts-dejavu-core
  # Metric-compatible stand-ins for the Windows fonts metafiles name (Arial, Times New Roman,
  # Courier New; Symbol: Standard Symbols PS), found by fontconfig under those names.
  fonts-liberation fonts-urw-base35
  qt6-wayland weston
  # The desktop entry's test: its validator, and GLib's launcher to start it as a desktop does.
  desktop-file-utils libglib2.0-bin
  # GNU time, for the CPU and peak memory tools/hostile_table.sh reports.
  time
)
# No 32-bit Wine: the 32-bit Windows build is compiled and packed, never run here.
windows_packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  googletest wine wine64 zip unzip
)
if [[ ${1:-} == --windows ]]; then
  packages+=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "deps: everything is installed"
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
