# What tools/test.sh is made of: timed stages with a summary at the end, one
# virtual display for all of them, and the count of test cases a pass ran.
# Sourced, not run.

# Nobody answers what the test command runs: no dialog waits for a person
# on the virtual display (Linux/Linux_Dialog.h).
export QUILLORY_UNATTENDED=1

qz_stage_lines=()
qz_stage_started=$(date +%s)

# The seed every test binary shuffles its cases with (tests/CMakeLists.txt
# sets GTEST_SHUFFLE): new each run, or QZ_TEST_SEED's (1 to 99999), so that
# an order that failed can be run again. Printed now and in the summary.
qz_seed_line=""
test_seed_choose() {
  local seed=${QZ_TEST_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
  if ! [[ "$seed" =~ ^[0-9]+$ ]] || [ "$seed" -lt 1 ] || [ "$seed" -gt 99999 ]; then
    echo "QZ_TEST_SEED must be a whole number from 1 to 99999, not '$seed'" >&2
    return 1
  fi
  export GTEST_RANDOM_SEED=$seed
  qz_seed_line="test order seed: $seed (QZ_TEST_SEED=$seed bash tools/test.sh runs the same orders)"
  echo "$qz_seed_line"
}

qz_clock() { date +%s.%N; }

# Sets qz_cpu_now to the processor seconds (user + system) of every finished
# child of this shell so far: a stage's share shows what it would take on
# fewer cores. `times` must run in this shell: a subshell's counters start at
# zero.
qz_cpu_file=$(mktemp)
qz_cpu() {
  times >"$qz_cpu_file"
  qz_cpu_now=$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); total += p[1] * 60 + p[2] }
    printf "%.1f", total
  }' "$qz_cpu_file")
}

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
  qz_cpu
  qz_current_cpu=$qz_cpu_now
  "$@"
  qz_stage_line "$name" "$start"
  qz_current_stage=""
}

# Adds "NAME  wall  processor" for a stage begun at start (and suffix) to the
# summary.
qz_stage_line() {
  qz_cpu
  qz_stage_lines+=("$(printf '%-34s %7s %9s%s' "$1" "$(qz_seconds "$2" "$(qz_clock)")" \
    "$(qz_seconds "$qz_current_cpu" "$qz_cpu_now")" "${3:-}")")
}

qz_summary() {
  local status=$?
  if [ -n "${qz_current_stage:-}" ]; then
    qz_stage_line "$qz_current_stage" "$qz_current_start" "  FAILED"
  fi
  echo
  echo "=== stages ($(nproc) processors; wall time, processor time of the stage's programs) ==="
  local line
  for line in "${qz_stage_lines[@]}"; do echo "$line"; done
  qz_current_cpu=0
  qz_stage_line "total" "$qz_stage_started"
  echo "${qz_stage_lines[-1]}"
  rm -f "$qz_cpu_file"
  [ ${#qz_case_counts[@]} -eq 0 ] || printf '%s\n' "${qz_case_counts[@]}"
  [ -z "$qz_seed_line" ] || echo "$qz_seed_line"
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
