#!/usr/bin/env bash
# Installs every Debian package Quillory needs to build, run and test.
# Does nothing when all of them are already present.
set -euo pipefail

PACKAGES=(
  # build tools (ccache is used when present, never required)
  build-essential cmake ninja-build pkg-config git ccache
  # libraries the runner links
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libfreetype-dev
  libogg-dev libvorbisidec-dev libpcre2-dev libjson-c-dev libzip-dev
  libbox2d-dev libsdl2-dev libcurl4-openssl-dev libgl-dev libgl1-mesa-dri libepoxy-dev
  # the fonts the built-in fonts are rendered from, and font_add's tests
  fonts-dejavu-core
  # the Unicode data the object runtime's property table is generated from
  unicode-data
  # tests and benchmarks (node: the reference the object runtime's conversions are compared with)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth nodejs
  # the references of the regular expressions (pcre2test) and the Unicode property table (ICU)
  pcre2-utils libicu-dev
  # cross-checks of the dates and the zlib inflation; zip archives made and listed
  python3 pigz zip unzip
  # cross-checks of the mixer's output and the Ogg Vorbis decoding
  sox vorbis-tools
  # the peer the drawing benchmark is compared with (bench/README.md)
  love
  # the game data loader's fuzz target (libFuzzer)
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
