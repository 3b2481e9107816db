#!/usr/bin/env bash
# What a new user does with tools/play.sh, checked on a virtual display:
#   xvfb-run -a -s '-screen 0 1920x1080x24' bash tools/play_check.sh [FOLDER]
# 1. Starts tools/play.sh (QZ_PLAY_JOBS passes on; the first build takes a
#    while), seeded (QUILLORY_TEST_SEED=12), its sound on SDL's disk driver;
#    finds the game's 1440 x 810 window with xdotool and grabs it with
#    ImageMagick's import at the menu; sends N and Space and finds the
#    intro's first page in place of the menu (a picture that differs from
#    the menu's in over a quarter of its pixels and is not one colour).
# 2. Turns the intro's pages with Space into the first level and starts it
#    with Space; then moves the pointer to places around the player and
#    presses the left button at each until the beam holds something: the
#    picture with the button held has the beam's cyan, the one before it
#    not. Holding D, S, A and W each moves the picture (the view follows
#    the player).
# 3. The sound captured while the level played is not silence (sox).
# 4. Closing the window (a window manager's close: tools/close_window.py)
#    ends the game, in the level; then in a second start at the menu; then
#    in a third, which plays tests/Game/play/run.txt on the test clock
#    at the game's speed (QUILLORY_TEST_FRAMES=0, QUILLORY_TEST_PACED=1), at
#    the game over.
# A game that outlives a check is ended by its process id. The pictures,
# logs and sound stay in FOLDER (build-play/check by default).
set -euo pipefail
cd "$(dirname "$0")/.."
# Nobody answers the game's dialogs here: they are logged, never shown.
export QUILLORY_UNATTENDED=1
out=$(realpath -m "${1:-build-play/check}")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out/sound.raw"
game=""
trap '[ -z "$game" ] || kill "$game" 2>/dev/null || true' EXIT

fail() {
  echo "play_check: $*"
  exit 1
}

# Starts tools/play.sh with the environment given, in the background.
start() {
  local log=$1
  shift
  env "$@" bash tools/play.sh "${args[@]}" >"$out/$log" 2>&1 &
  game=$!
}

# The game's 1440 x 810 window, waited for up to the given seconds.
find_window() {
  window=""
  for _ in $(seq 1 "$1"); do
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
      if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 1440x810'; then
        window=$id
        return
      fi
    done
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed (see $out)"
    sleep 1
  done
  fail "no 1440x810 window"
}

# Closes the window as a user would; the game must end within 20 seconds.
close_and_expect_end() {
  python3 tools/close_window.py "$window"
  for _ in $(seq 1 40); do
    if ! kill -0 "$game" 2>/dev/null; then
      local status=0
      wait "$game" || status=$?
      game=""
      [ "$status" -eq 0 ] || fail "the game ended with status $status when its window was closed ($1)"
      echo "play_check: closing the window ended the game ($1)"
      return
    fi
    sleep 0.5
  done
  fail "the game still runs 20 seconds after its window was closed ($1)"
}

key() {
  xdotool key --delay 100 "$@"
}

shot() {
  import -window "$window" "$out/$1.png"
}

# Pixels of the tractor beam's cyan (8cf0ff) in a picture.
cyan() {
  convert "$out/$1.png" -alpha off -fill black +opaque '#8cf0ff' -fill white -opaque '#8cf0ff' \
    -format '%[fx:round(mean*w*h)]' info:
}

# --- 1. the menu, N and Space, the intro ---
args=()
start game.log QUILLORY_TEST_SEED=12 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw"
find_window 1800  # the first build: up to half an hour
echo "play_check: the game's window is $window"
sleep 3  # the menu is up
shot menu
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
key n
sleep 1
key space
sleep 3  # the intro's first page types
shot intro
differing=$(compare -metric AE "$out/menu.png" "$out/intro.png" null: 2>&1 || true)
colours=$(identify -format '%k' "$out/intro.png")
echo "play_check: $differing of 1166400 pixels differ from the menu; the intro picture has $colours colours"
if [ "${differing%%.*}" -lt 291600 ] || [ "$colours" -lt 2 ]; then
  fail "the intro's first page is not shown"
fi
echo "play_check: the intro's first page replaced the menu"

# --- 2. the first level, the pointer and the beam ---
for _ in 1 2 3 4 5 6 7 8; do  # each page completed, then turned
  key space
  sleep 0.6
done
sleep 2
shot level-recipe
key space  # the recipe closes; the player lands
sleep 3
level_start=$(stat -c %s "$out/sound.raw")
held=""
for radius in 150 250 350; do
  for offset in "1 0" "1 1" "0 1" "-1 1" "-1 0" "-1 -1" "0 -1" "1 -1"; do
    read -r dx dy <<<"$offset"
    x=$((720 + dx * radius)) y=$((405 + dy * radius * 2 / 3))
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.5
    shot pointer
    xdotool mousedown 1
    sleep 0.7
    shot beam
    xdotool mouseup 1
    sleep 0.3
    before=$(cyan pointer) after=$(cyan beam)
    if [ "$after" -gt $((before + 150)) ]; then
      held="$x,$y"
      break 2
    fi
  done
done
[ -n "$held" ] || fail "no press around the player showed the beam"
echo "play_check: the left button at $held shows the beam ($before cyan pixels before, $after held; beam.png)"
# W, A, S and D walk the player; the view follows, so the picture moves.
xdotool mousemove --window "$window" 720 405
sleep 1
for walk in d s a w; do
  shot before-$walk
  xdotool keydown "$walk"
  sleep 0.8
  xdotool keyup "$walk"
  sleep 0.5
  shot after-$walk
  moved=$(compare -metric AE "$out/before-$walk.png" "$out/after-$walk.png" null: 2>&1 || true)
  [ "${moved%%.*}" -gt 23328 ] || fail "holding ${walk^^} changed under 2 % of the picture ($moved pixels)"
done
echo "play_check: W, A, S and D walk the player (the view follows)"

# --- 3. the level's sound ---
level_end=$(stat -c %s "$out/sound.raw")
# SDL's disk driver writes what the game opened: 32-bit float stereo at 48 kHz.
frame=8
skip=$((level_start / frame)) count=$(((level_end - level_start) / frame))
[ "$count" -gt 48000 ] || fail "under a second of sound was captured while the level played ($count frames)"
dd if="$out/sound.raw" of="$out/level-sound.raw" bs="$frame" skip="$skip" count="$count" status=none
rms=$(sox -t raw -r 48000 -e floating-point -b 32 -c 2 "$out/level-sound.raw" -n stat 2>&1 |
  sed -n 's/^RMS     amplitude: *//p')
echo "play_check: $((count / 48000)) seconds of the level's sound, RMS amplitude $rms"
awk -v rms="$rms" 'BEGIN { exit !(rms > 0.001) }' || fail "the level's sound is silence"

# --- 4. closing the window: in the level, at the menu, at the game over ---
close_and_expect_end "in a level"
start menu.log SDL_AUDIODRIVER=dummy
find_window 600
sleep 3
close_and_expect_end "at the menu"
ninja -C build-play ${QZ_PLAY_JOBS:+-j "$QZ_PLAY_JOBS"} quillory-input >"$out/input-tool.log" 2>&1 ||
  fail "quillory-input did not build (see $out/input-tool.log)"
build-play/quillory-input tests/Game/play/run.txt "$out/run.bin"
args=(-playback "$out/run.bin")
# Paced: the recording ends with Escape at the game over, which unpaced
# frames reach before the picture is taken on a fast machine.
start over.log SDL_AUDIODRIVER=dummy QUILLORY_TEST_SEED=12 QUILLORY_TEST_FRAMES=0 QUILLORY_TEST_PACED=1
find_window 600
for _ in $(seq 1 600); do
  grep -q 'test room 5 frame' "$out/over.log" && break
  kill -0 "$game" 2>/dev/null || fail "the played run ended before its game over"
  sleep 1
done
grep -q 'test room 5 frame' "$out/over.log" || fail "the played run did not reach the game over"
sleep 3
shot game-over
close_and_expect_end "at the game over"
grep -q 'test end frame .* room 5 ' "$out/over.log" || fail "the game over's run did not end in its room"
trap - EXIT
echo "play_check: every check passed; pictures and logs in $out"
