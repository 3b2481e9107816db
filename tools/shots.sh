#!/usr/bin/env bash
# Pictures of every screen of the recorded run (tests/Game/play/run.txt) in
# the game's full 1440 x 810 window, and of the screens that run does not
# reach (the menu's login prompts, the leaderboards with rows) from the
# screens' test data file:
#   bash tools/shots.sh [BUILD_DIR]
# plays the run once on SDL's dummy video driver for its room trace, then
# again in a 1920 x 1080 virtual display (xvfb-run) on OpenGL with
# QUILLORY_TEST_SHOTS at frames picked from the trace and from the run's
# left-button press; then the probe game on BUILD_DIR/screenshots/menu.win
# (the login asked and completed, TAB to three leaderboard rows). Each
# picture gets its caption under it (ImageMagick) in BUILD_DIR/shots
# (BUILD_DIR: build), listed with its caption in index.txt. Nothing is
# written into the repository. BUILD_DIR holds quillory, quillory-input,
# release/data.win and, for the last three, tests/quillory_probe_game and
# screenshots/menu.win (test_GameHarness's build).
set -euo pipefail
cd "$(dirname "$0")/.."
# Nobody answers the game's dialogs here: they are logged, never shown.
export QUILLORY_UNATTENDED=1
build=$(realpath "${1:-build}")
out=$build/shots
seed=12  # the run's, tests/Game/play/README.md
rm -rf "$out" && mkdir -p "$out/raw" "$out/screens"
"$build/quillory-input" tests/Game/play/run.txt "$out/run.bin"
play() {
  (cd "$out" && SDL_AUDIODRIVER=dummy QUILLORY_TEST_SEED=$seed QUILLORY_TEST_FRAMES=0 "$@" \
    "$build/quillory" -game "$build/release/data.win" -playback run.bin 2>&1 >/dev/null)
}
trace=$(SDL_VIDEODRIVER=dummy play | grep -o 'test .*')
echo "$trace" >"$out/trace.txt"
# The frames run before each room start, in order: start-up, menu, intro,
# level 1, its end, level 2, its end, level 3, its end, level 4, game over;
# a room's step k is drawn in frame start + 1 + k (the frame of the switch
# is cut). The run's steps are its frames: the press of the left button is
# the step of run.txt's "press:1".
mapfile -t starts < <(echo "$trace" | sed -n 's/^test room [0-9]* frame \([0-9]*\)$/\1/p')
[ "${#starts[@]}" -eq 11 ] || { echo "shots: the trace has ${#starts[@]} room starts, not 11"; exit 1; }
intro=${starts[2]} l1=${starts[3]} e1=${starts[4]} l2=${starts[5]} e2=${starts[6]}
l3=${starts[7]} e3=${starts[8]} l4=${starts[9]} over=${starts[10]}
press=$(awk '{ sub(/#.*/, "") } NF == 0 { next } /press:1/ { print n; exit }
             { n += 1; if (match($0, /wait:[0-9]+/)) n += substr($0, RSTART + 5, RLENGTH - 5) }' tests/Game/play/run.txt)
[ -n "$press" ] || { echo "shots: run.txt presses no left button"; exit 1; }
shots=(
  "20:the menu asks about the online leaderboards: [Y] / [N]"
  "45:the menu after N: Press SPACE to play"
  "$((intro + 25)):intro page 1 typing"
  "$((intro + 45)):intro page 1 complete (Space)"
  "$((intro + 70)):intro page 2 typing"
  "$((intro + 90)):intro page 2 complete"
  "$((intro + 115)):intro page 3 typing"
  "$((intro + 135)):intro page 3 complete"
  "$((intro + 160)):intro page 4 typing"
  "$((intro + 180)):intro page 4 complete"
  "$((l1 + 30)):level 1 before Space: the recipe open, the player dropping in"
  "$((press - 10)):level 1 in play: HUD (score, timer, recipe), the cursor aimed at an ingredient"
  "$((press + 8)):level 1: the left button's beam holding the ingredient"
  "$((press + 25)):level 1: the beam pulls the ingredient to the player"
  "$((e1 + 20)):level 1 end: the time left drains into the score"
  "$((e1 + 80)):level 1 end: the tally, the collected ingredient's +200 popup, INCOMPLETE CURE!"
  "$((e1 + 90)):level 1 end: the missing ingredients' side effects, the prompt for the next level"
  "$((l2 + 30)):level 2 before Space"
  "$((l2 + 250)):level 2 in play: spikes, under level 1's side effects (black and white, near sight)"
  "$((e2 + 90)):level 2 end: the tally and the side effects"
  "$((l3 + 30)):level 3 before Space"
  "$((l3 + 150)):level 3 in play: a laser's beam, spikes, under black and white and the blind spot"
  "$((e3 + 150)):level 3 end: popups (+200, Side Effect, -5 sec), the side effects"
  "$((l4 + 30)):level 4 before Space"
  "$((l4 + 300)):level 4 in play: lasers, spikes, under the side effects of what was missing"
  "$((over - 250)):level 4 lost to the clock: the player turned into the broccoli corpse"
  "$((over - 150)):the corpse, the hole closing"
  "$((over + 101)):game over at step 100"
  "$((over + 401)):game over at step 400"
  "$((over + 502)):game over at step 501: the prompt"
)
frames=$(printf '%s\n' "${shots[@]}" | cut -d: -f1 | paste -sd, -)
xvfb-run -a -s '-screen 0 1920x1080x24' env QUILLORY_TEST_SHOTS="$out/raw:$frames" bash -c \
  "cd '$out' && SDL_AUDIODRIVER=dummy QUILLORY_TEST_SEED=$seed QUILLORY_TEST_FRAMES=0 '$build/quillory' \
   -game '$build/release/data.win' -playback run.bin >/dev/null 2>&1"
# The screens' test data file: the login asked at the menu's step 10 and
# completed at step 30, TAB at step 50 to the leaderboards with three rows.
printf 'wait:49\ndown:09\nup:09\n' >"$out/screens/steps.txt"
"$build/quillory-input" "$out/screens/steps.txt" "$out/screens/steps.bin"
screens=(
  "20:the menu authenticating with the jam service (the screens' test data)"
  "40:the menu authenticated: TAB for the leaderboards (the screens' test data)"
  "60:the leaderboards with three rows (the screens' test data)"
)
xvfb-run -a -s '-screen 0 1920x1080x24' bash -c \
  "cd '$out/screens' && SDL_AUDIODRIVER=dummy QUILLORY_TEST_SEED=3 QUILLORY_TEST_FRAMES=61 \
   QUILLORY_TEST_SHOTS='$out/screens:20,40,60' '$build/tests/quillory_probe_game' \
   -game '$build/screenshots/menu.win' -playback steps.bin >/dev/null 2>&1"
: >"$out/index.txt"
n=0
caption() {
  n=$((n + 1))
  local name
  name=$(printf '%02d-%s-%d.png' "$n" "$3" "$2")
  convert "$1" -background '#202020' -fill white -font DejaVu-Sans -pointsize 28 \
    label:"frame $2: $4" -gravity center -append "$out/$name"
  echo "$name  $4" >>"$out/index.txt"
}
for shot in "${shots[@]}"; do
  caption "$out/raw/frame-${shot%%:*}.png" "${shot%%:*}" run "${shot#*:}"
done
for shot in "${screens[@]}"; do
  caption "$out/screens/frame-${shot%%:*}.png" "${shot%%:*}" screens "${shot#*:}"
done
echo "shots: $n pictures in $out (index.txt)"
