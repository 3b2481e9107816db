#!/usr/bin/env bash
# Every script program of bench/tesslet/ against its Lua 5.4 twin in one
# sitting: each round runs the "before" tesslet-run (when given), the
# "after" one and lua5.4, alternated, pinned to one core; prints a line a
# program with each round's processor seconds (user + system) and peak
# resident KiB.
#   bench/tesslet/pairs_sitting.sh AFTER [CORE] [ROUNDS] [BEFORE]
set -uo pipefail
cd "$(dirname "$0")/../.."
after=$1 core=${2:-3} rounds=${3:-3} before=${4:-}
pairs=(
  "fib30 programs.lua fib" "fibloop programs.lua fibloop" "nestedloops programs.lua nestedloops"
  "scriptcalls programs.lua scriptcalls" "higherorder programs.lua higherorder"
  "callbacks programs.lua callbacks" "pipeline programs.lua pipeline" "oopsim programs.lua oopsim"
  "roundrobin programs.lua roundrobin" "exprtree programs.lua exprtree" "wordcount programs.lua wordcount"
  "wordfreq programs.lua wordfreq" "csvchars programs.lua csvchars" "csvfields programs.lua csvfields"
  "binarytrees programs.lua binarytrees" "pushpop pushpop.lua -" "bank objects.lua bank"
  "shapes objects.lua shapes" "bst objects.lua bst" "pairlist objects.lua pairlist" "bigrams objects.lua bigrams"
)
timed() {  # seconds and KiB of one pinned run
  local out
  out=$(mktemp)
  /usr/bin/time -o "$out" -f "%U %S %M" taskset -c "$core" "$@" >/dev/null 2>&1
  awk '{printf "%.2f %d", $1 + $2, $3}' "$out"
  rm -f "$out"
}
for pair in "${pairs[@]}"; do
  read -r name luafile luaname <<<"$pair"
  lua=(lua5.4 "bench/lua/$luafile")
  [ "$luaname" != - ] && lua+=("$luaname")
  line=$name
  for _ in $(seq "$rounds"); do
    was=""
    [ -n "$before" ] && was="$(timed "$before" "bench/tesslet/$name.vrs") -> "
    line+=" | $was$(timed "$after" "bench/tesslet/$name.vrs") / $(timed "${lua[@]}")"
  done
  echo "$line  (load $(cut -d' ' -f1 /proc/loadavg))"
done
