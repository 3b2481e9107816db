#!/usr/bin/env bash
# Installs every Debian package Quillory needs to build, run and test.
# Does nothing when all of them are already present.
set -euo pipefail

PACKAGES=(
  # build tools (ccache is used when present, never required)
  build-essential cmake ninja-build pkg-config git ccache
  # libraries the runner links
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libfreetype-dev
  libogg-dev libvorbisidec-dev libpcre3-dev libjson-c-dev libzip-dev
  libbox2d-dev libsdl2-dev libcurl4-openssl-dev libgl-dev libgl1-mesa-dri libepoxy-dev
  # the fonts the built-in fonts are rendered from, and font_add's tests
  fonts-dejavu-core
  # the bitmap faces the game's fonts are rendered from; the music's encoder
  fonts-spleen fonts-creep2 xfonts-base libvorbis-dev
  # the dialog program and the desktop's URL opener; the keys the dialog tests type
  zenity xdg-utils xdotool
  # the Unicode data the object runtime's property table is generated from
  unicode-data
  # tests and benchmarks (node: the reference the object runtime's conversions are compared with)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth nodejs
  # the native-call benchmark's peer
  libffi-dev
  # the references of the regular expressions (pcre2test) and the Unicode property table (ICU)
  pcre2-utils libicu-dev
  # cross-checks of the dates and the zlib inflation; zip archives made and listed
  python3 pigz zip unzip
  # cross-checks of the mixer's output and the Ogg Vorbis decoding; of the game's shaders
  sox vorbis-tools glslang-tools
  # cross-checks of the clipboard and the window handle under Xvfb
  xclip x11-utils
  # the networking tests' certificates; the HTTP benchmark's peer (curl's command line)
  openssl curl
  # the SHA-1 benchmark's peer (OpenSSL's libcrypto, in process)
  libssl-dev
  # the jam login tests: which sockets listen (ss)
  iproute2
  # the peer the drawing benchmark is compared with (bench/README.md)
  love
  # the peer the interpreter's benchmarks are compared with (luac5.4 -p)
  lua5.4
  # the breadth-first search the grid routes are checked and measured against
  libboost-graph-dev
  # the readers the animated GIFs are checked with; the colour quantiser their benchmark is compared with
  python3-pil gifsicle pngnq
  # the game data loader's fuzz target (libFuzzer)
  clang-14 libclang-rt-14-dev
  # the screen grabs of the game's window that tools/play_check.sh compares
  imagemagick
)

# The WebSocket peer of the networking tests: node's ws package at the
# version its lock file pins (npm comes with some builds of nodejs, and is
# Debian's own package beside Debian's nodejs).
install_test_node_packages() {
  local peers
  peers="$(dirname "$0")/../tests/Networking/peers"
  [ -d "$peers/node_modules/ws" ] && return 0
  if ! command -v npm >/dev/null; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -q --no-install-recommends npm
  fi
  (cd "$peers" && npm ci --no-audit --no-fund --loglevel=error)
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_test_node_packages
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
install_test_node_packages
