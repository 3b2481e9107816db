#!/usr/bin/env bash
# Installs what is needed, builds the game with the release data file (no
# debug tools placed) and starts it at the main menu in its 1440 x 810
# window, sound on SDL's default device. Arguments go to the game
# (-record FILE, -playback FILE ...). Closing the window ends the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF \
  -DQZ_RELEASE_DATA=ON >/dev/null
ninja -C build-play quillory
exec ./build-play/quillory "$@"
