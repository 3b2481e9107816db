#!/usr/bin/env bash
# Pictures of every screen of the recorded run (tests/Game/play/run.txt):
#   bash tools/shots.sh [BUILD_DIR]
# plays it once on SDL's dummy video driver for its room trace, then again in
# a 1920 x 1080 virtual display (xvfb-run) on OpenGL with QUILLORY_TEST_SHOTS
# at frames picked from the trace, and writes each picture with its caption
# under it (ImageMagick) into BUILD_DIR/shots (BUILD_DIR: build), with
# index.txt listing them. Nothing is written into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=$build/shots
rm -rf "$out" && mkdir -p "$out/raw"
"$build/tools/input/quillory-input" tests/Game/play/run.txt "$out/run.bin" 2>/dev/null ||
  "$build/quillory-input" tests/Game/play/run.txt "$out/run.bin"
play() {
  (cd "$out" && SDL_AUDIODRIVER=dummy QUILLORY_TEST_SEED=7 QUILLORY_TEST_FRAMES=0 "$@" \
    "$build/quillory" -game "$build/release/data.win" -playback run.bin 2>&1 >/dev/null)
}
trace=$(SDL_VIDEODRIVER=dummy play | grep -o 'test .*')
echo "$trace" >"$out/trace.txt"
# The frames run before each room start, in order: start-up, menu, intro,
# level 1, its end, level 2, its end, level 3, its end, level 4, game over;
# a room's step k is drawn in frame start + 1 + k (the frame of the switch
# is cut).
mapfile -t starts < <(echo "$trace" | sed -n 's/^test room [0-9]* frame \([0-9]*\)$/\1/p')
[ "${#starts[@]}" -eq 11 ] || { echo "shots: the trace has ${#starts[@]} room starts, not 11"; exit 1; }
menu=1 intro=${starts[2]} l1=${starts[3]} e1=${starts[4]} l2=${starts[5]} e2=${starts[6]}
l3=${starts[7]} e3=${starts[8]} l4=${starts[9]} over=${starts[10]}
shots=(
  "20:the menu asks about the leaderboards"
  "45:the menu after N: Press SPACE to play"
  "$((intro + 25)):intro page 1 typing"
  "$((intro + 45)):intro page 1 complete (Space)"
  "$((intro + 70)):intro page 2 typing"
  "$((intro + 90)):intro page 2 complete"
  "$((intro + 115)):intro page 3 typing"
  "$((intro + 135)):intro page 3 complete"
  "$((intro + 160)):intro page 4 typing"
  "$((intro + 180)):intro page 4 complete"
  "$((l1 + 30)):level 1 before Space: the recipe open"
  "$((l1 + 260)):level 1 in play: HUD, cursor"
  "$((e1 + 20)):level 1 end: the tally"
  "$((e1 + 50)):level 1 end: popups"
  "$((l2 + 30)):level 2 before Space"
  "$((l2 + 400)):level 2 in play: spikes"
  "$((e2 + 50)):level 2 end"
  "$((l3 + 30)):level 3 before Space"
  "$((l3 + 400)):level 3 in play"
  "$((e3 + 50)):level 3 end"
  "$((l4 + 30)):level 4 before Space"
  "$((l4 + 300)):level 4 in play: lasers, spikes, under the side effects of what was missing"
  "$((over - 250)):the corpse, the hole round it"
  "$((over - 150)):the corpse, the hole closing"
  "$((over + 101)):game over at step 100"
  "$((over + 401)):game over at step 400"
  "$((over + 502)):game over at step 501: the prompt"
)
frames=$(printf '%s\n' "${shots[@]}" | cut -d: -f1 | paste -sd, -)
xvfb-run -a -s '-screen 0 1920x1080x24' env QUILLORY_TEST_SHOTS="$out/raw:$frames" bash -c \
  "cd '$out' && SDL_AUDIODRIVER=dummy QUILLORY_TEST_SEED=7 QUILLORY_TEST_FRAMES=0 '$build/quillory' \
   -game '$build/release/data.win' -playback run.bin >/dev/null 2>&1"
: >"$out/index.txt"
n=0
for shot in "${shots[@]}"; do
  frame=${shot%%:*} caption=${shot#*:}
  n=$((n + 1))
  name=$(printf '%02d-frame-%d.png' "$n" "$frame")
  convert "$out/raw/frame-$frame.png" -background '#202020' -fill white -font DejaVu-Sans -pointsize 28 \
    label:"frame $frame: $caption" -gravity center -append "$out/$name"
  echo "$name  $caption" >>"$out/index.txt"
done
echo "shots: $n pictures in $out (index.txt)"
