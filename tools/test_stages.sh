# What tools/test.sh is made of: timed stages with a summary at the end, one
# virtual display for all of them, and the count of test cases a pass ran.
# Sourced, not run.

qz_stage_lines=()
qz_stage_started=$(date +%s)

qz_clock() { date +%s.%N; }

qz_seconds() {  # start end -> "m:ss"
  awk -v a="$1" -v b="$2" 'BEGIN { s = int(b - a + 0.5); printf "%d:%02d", s / 60, s % 60 }'
}

# stage NAME COMMAND...: runs the command and records its wall time. A failure
# ends the script (set -e), and the summary still prints the stages so far.
stage() {
  local name=$1
  shift
  local start
  start=$(qz_clock)
  qz_current_stage=$name
  qz_current_start=$start
  "$@"
  qz_stage_lines+=("$(printf '%-34s %s' "$name" "$(qz_seconds "$start" "$(qz_clock)")")")
  qz_current_stage=""
}

qz_summary() {
  local status=$?
  if [ -n "${qz_current_stage:-}" ]; then
    qz_stage_lines+=("$(printf '%-34s %s  FAILED' "$qz_current_stage" "$(qz_seconds "$qz_current_start" "$(qz_clock)")")")
  fi
  echo
  echo "=== stages (wall time, $(nproc) processors) ==="
  local line
  for line in "${qz_stage_lines[@]}"; do echo "$line"; done
  printf '%-34s %s\n' "total" "$(qz_seconds "$qz_stage_started" "$(qz_clock)")"
  [ ${#qz_case_counts[@]} -eq 0 ] || printf '%s\n' "${qz_case_counts[@]}"
  test_display_stop
  exit "$status"
}
trap qz_summary EXIT

# One Xvfb server for every pass when there is no display. Under CI a missing
# Xvfb is not an error here: the tests that need a display fail and say so.
qz_display_pid=""
test_display_start() {
  [ -z "${DISPLAY:-}" ] || return 0
  if ! command -v Xvfb >/dev/null; then
    echo "no display and no Xvfb: the window and OpenGL tests will skip (or fail under CI)" >&2
    return 0
  fi
  local answer
  answer=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$answer" 2>/dev/null &
  qz_display_pid=$!
  local tries=0
  while [ ! -s "$answer" ] && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ -s "$answer" ]; then
    export DISPLAY=":$(head -n 1 "$answer")"
  else
    echo "Xvfb did not start" >&2
  fi
  rm -f "$answer"
}

test_display_stop() {
  [ -z "$qz_display_pid" ] || kill "$qz_display_pid" 2>/dev/null || true
  qz_display_pid=""
}

# How many test cases a pass ran, from the XML every test binary writes.
qz_case_counts=()
test_count_cases() {
  local dir=$1
  local ran skipped
  ran=$(cat "$dir"/test-results/*.xml 2>/dev/null | grep -c '<testcase .*status="run"' || true)
  skipped=$(cat "$dir"/test-results/*.xml 2>/dev/null | grep -c '<testcase .*result="skipped"' || true)
  qz_case_counts+=("$(printf '%-34s %s (%s skipped)' "$dir: test cases run" "$ran" "$skipped")")
  echo "$dir: $ran test cases ran, $skipped of them skipped"
}
