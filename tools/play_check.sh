#!/usr/bin/env bash
# What a new user does with tools/play.sh, checked on a virtual display:
#   xvfb-run -a -s '-screen 0 1920x1080x24' bash tools/play_check.sh [FOLDER]
# starts tools/play.sh, finds the game's 1440 x 810 window with xdotool,
# grabs it with ImageMagick's import at the menu, sends N and Space, grabs it
# again and finds the intro's first page in place of the menu (a picture
# that differs from the menu's in over a quarter of its pixels and is not
# one colour: about 70 % differ);
# then ends the game by its process id. The grabs stay in FOLDER
# (build-play/check by default).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-play/check}
mkdir -p "$out"
bash tools/play.sh >"$out/game.log" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT

# The first build takes a while: up to half an hour for the window.
window=""
for _ in $(seq 1 1800); do
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 1440x810'; then
      window=$id
      break 2
    fi
  done
  kill -0 "$game" 2>/dev/null || { echo "play_check: the game ended before its window showed"; exit 1; }
  sleep 1
done
[ -n "$window" ] || { echo "play_check: no 1440x810 window"; exit 1; }
echo "play_check: the game's window is $window"

sleep 3  # the menu is up
import -window "$window" "$out/menu.png"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --delay 200 n
sleep 1
xdotool key --delay 200 space
sleep 3  # the intro's first page types
import -window "$window" "$out/intro.png"

differing=$(compare -metric AE "$out/menu.png" "$out/intro.png" null: 2>&1 || true)
colours=$(identify -format '%k' "$out/intro.png")
echo "play_check: $differing of 1166400 pixels differ from the menu; the intro picture has $colours colours"
if [ "${differing%%.*}" -lt 291600 ] || [ "$colours" -lt 2 ]; then
  echo "play_check: the intro's first page is not shown"
  exit 1
fi
kill "$game"
wait "$game" 2>/dev/null || true
trap - EXIT
echo "play_check: the intro's first page replaced the menu"
