#!/bin/bash
# The login road in the game itself, paced at its own speed under Xvfb:
# the fake service and browser, -playback of Y (log in) and, once logged
# in, TAB (the leaderboards), and a shot of the leaderboards with the
# service's three rows. A developer's check: look at the shot.
#   tests/jam/paced_run.sh BUILD_DIR OUT_DIR      (writes OUT_DIR/frame-640.png)
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"
rm -f "$out"/port "$out"/requests.log "$out"/browser.log "$out"/frame-*.png
echo '[{"player": "ann", "value": 300}, {"player": "bo", "value": 200}, {"player": "cy", "value": 120}]' > "$out/rows.json"
export QUILLORY_JAM_CLIENT_ID=0f3c2a1e-7b4d-4c8e-9a6f-5d2b1c0e9f8a
export QUILLORY_JAM_CLIENT_SECRET=TestSecret0123456789abcdefghijKLMNOPQRST
export QUILLORY_JAM_GAME_TOKEN=TestGameToken0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345
export QUILLORY_JAM_REDIRECT_PORT=0 QUILLORY_FAKE_JAM_DIR="$out"
/usr/bin/python3 "$here/fake_jam_service.py" "$out" &
service=$!
trap 'kill $service' EXIT
while [ ! -f "$out/port" ]; do sleep 0.1; done
export QUILLORY_JAM_BASE_URL="https://127.0.0.1:$(cat "$out/port")" QUILLORY_HTTP_CA_FILE="$out/ca.pem"
export PATH="$here/browser:$PATH" SDL_AUDIODRIVER=dummy QUILLORY_TEST_SHOTS="$out:640"
printf 'wait:60\ndown:Y\nup:Y\nwait:400\ndown:09\nup:09\nwait:200\n' > "$out/steps.txt"
"$build/quillory-input" "$out/steps.txt" "$out/steps.bin"
# The game has no end of its own here: it is stopped after the shot.
timeout 30 xvfb-run -a -s "-screen 0 1920x1080x24" "$build/quillory" -game "$build/data.win" \
  -playback "$out/steps.bin" > "$out/run.out" 2>&1 || true
for secret in "$QUILLORY_JAM_CLIENT_ID" "$QUILLORY_JAM_CLIENT_SECRET" "$QUILLORY_JAM_GAME_TOKEN"; do
  if grep -qF "$secret" "$out/run.out"; then echo "a credential is in the game's output" >&2; exit 1; fi
done
cut -f1 "$out/requests.log"
ls "$out"/frame-640.png
