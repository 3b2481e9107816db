#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal
# build; the threaded tests under ThreadSanitizer; then every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer (built with clang, which also
# gives the game data loader's libFuzzer target), and a fixed number of fuzz
# inputs. QZ_SKIP_SANITIZE=1 skips all but the normal build.
# Line tables only (-g1): enough for sanitizer reports, and much less to compile.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

jobs=$(nproc)
run_ctest() {
  local dir=$1
  shift
  # Tests that open a window get a virtual display when there is none.
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  fi
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ninja -C build
run_ctest build

if [ "${QZ_SKIP_SANITIZE:-0}" != "1" ]; then
  # The code that runs on more than one thread: the collector's worker,
  # threads and locks, the allocator.
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_TSAN=ON -DQZ_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
  ninja -C build-tsan test_GC test_Support test_MemoryManager
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R '^(GC|Support|MemoryManager)\.'

  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQZ_SANITIZE=ON -DQZ_FUZZ=ON -DQZ_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1"
  ninja -C build-asan
  run_ctest build-asan

  # The game data loader under libFuzzer, from seeds the writer makes.
  corpus=build-asan/fuzz-corpus
  rm -rf "$corpus" && mkdir -p "$corpus"
  for seed in fuzz/seeds/*.json; do
    build-asan/tools/pack/quillory-pack "$seed" "$corpus/$(basename "$seed" .json).win"
  done
  build-asan/fuzz/quillory_fuzz_gamedata -runs=5000 -max_len=4096 -seed=1 -artifact_prefix=build-asan/ "$corpus"
fi
