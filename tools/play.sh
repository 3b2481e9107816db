#!/usr/bin/env bash
# Installs what is needed, builds the game with the release data file (no
# debug tools placed) and starts it at the main menu in its 1440 x 810
# window, sound on SDL's default device. Arguments go to the game
# (-record FILE, -playback FILE ...). Closing the window ends the game.
# QZ_PLAY_JOBS=n builds with n jobs (ninja's own choice, every core,
# without it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF \
  -DQZ_RELEASE_DATA=ON "${launcher[@]}" >/dev/null
ninja -C build-play ${QZ_PLAY_JOBS:+-j "$QZ_PLAY_JOBS"} quillory
exec ./build-play/quillory "$@"
