#!/usr/bin/env bash
# The start-up of tesslet-run against lua5.4's: each runs an empty program
# (`return 0;`, Lua's `return 0`) ROUNDS times (default 15), alternated,
# pinned to one core (CORE, default 0); prints each one's median and range
# of peak resident size (KiB, /usr/bin/time's %M) and of processor time
# (ms, perf stat's task-clock, a run of its own), and the libraries
# tesslet-run maps for the program.
#   bench/tesslet/startup_empty.sh build/tesslet-run [ROUNDS] [CORE]
set -euo pipefail
tool=$1
rounds=${2:-15}
core=${3:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo 'return 0;' > "$dir/empty.vrs"
echo 'return 0' > "$dir/empty.lua"
run() {  # label command...: one line "label KiB ms"
  local label=$1
  shift
  /usr/bin/time -f "%M" -o "$dir/rss" taskset -c "$core" "$@" > /dev/null
  perf stat -x, -e task-clock -o "$dir/clock" taskset -c "$core" "$@" > /dev/null
  echo "$label $(tail -1 "$dir/rss") $(grep task-clock "$dir/clock" | cut -d, -f1)" >> "$dir/all"
}
for ((i = 0; i < rounds; i++)); do
  run tesslet-run "$tool" "$dir/empty.vrs"
  run lua5.4 lua5.4 "$dir/empty.lua"
done
for label in tesslet-run lua5.4; do
  for column in 2 3; do
    grep "^$label " "$dir/all" | awk -v c=$column '{ print $c }' | sort -n |
      awk -v l="$label" -v c=$column '{ v[NR] = $1 } END {
        printf "%s %s median %s (%s-%s)\n", l, c == 2 ? "KiB" : "ms", v[int((NR + 1) / 2)], v[1], v[NR] }'
  done
done
echo "libraries tesslet-run maps: $(LD_DEBUG=files "$tool" "$dir/empty.vrs" 2>&1 | grep -c 'file=.*\[0\];  needed\|file=.*\[0\];  dynamically loaded')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
