#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal
# build with every test; the code that runs on several threads under
# ThreadSanitizer; every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer (built with clang, which also gives the game data
# loader's libFuzzer target); then a fixed number of fuzz inputs.
# QZ_SKIP_SANITIZE=1 skips all but the normal build.
#
# It ends with one line per stage and its wall time, also when a stage
# fails. ARCHITECTURE.md ("Building and testing") has the budget, today's
# figures and how each stage grows.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/test_stages.sh

jobs=$(nproc)
# Every build: CTest runs each test binary (or a shard of one) as one test;
# the tests' own code is compiled unoptimised (it only drives the runner,
# which keeps its build type's optimisation); unity builds (the runner, the
# data-file writer, the data builder and the interpreter in batches of up
# to 16 files of one folder, each test binary as one batch), which take
# about half the compile time of file-by-file builds from an empty folder;
# the libraries shared, so that each of the sixty test programs links in a
# second; ccache when it is there.
common=(-G Ninja -DQZ_TEST_GRANULARITY=binary -DQZ_TEST_COMPILE_OPTIONS=-O0 -DQZ_UNITY=ON -DQZ_SHARED_LIBS=ON)
if command -v ccache >/dev/null; then
  common+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
clang=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)

# The code that runs on more than one thread: the collector's worker, threads
# and locks, the allocator, the data-structure lock, the frame mutex, the
# audio device and streaming threads, the HTTP workers beside the sockets,
# the collector's worker freeing a filter's work surface, a native library's
# thread opening paths up (tests/CMakeLists.txt names the cases of each
# binary that use threads).
tsan_areas=(GC Support MemoryManager Platform DataStructures Array Instance Frame Audio Networking Effects Extension DebugLink)

build_normal() {
  # No debug information: nothing in this pass reads it. The build also
  # compiles every runner header alone (cmake/HeaderCheck.cmake).
  cmake -S . -B build "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g0 -DNDEBUG" >/dev/null
  ninja -C build
}

build_tsan() {
  cmake -S . -B build-tsan "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_TSAN=ON -DQZ_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
  ninja -C build-tsan "${tsan_areas[@]/#/test_}"
}

build_asan() {
  # Line tables only (-g1): enough for the sanitizers' reports. The runner
  # at -O1 (the tests' own code stays -O0): measured, it costs a tenth more
  # compile time and takes a fifth off the test pass (36 to 28 processor
  # minutes) and half off the fuzz run.
  # The headers compiled alone are the normal build's check (QZ_HEADER_CHECK).
  cmake -S . -B build-asan "${common[@]}" "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_FUZZ=ON \
    -DQZ_BUILD_BENCH=OFF -DQZ_HEADER_CHECK=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
  ninja -C build-asan
}

# One pass over a build's tests; it says how many test cases ran.
run_tests() {
  local dir=$1
  shift
  rm -rf "$dir/test-results"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  test_count_cases "$dir"
}

# The game data loader under libFuzzer, from seeds the writer makes; the file
# builtins' text formats, what network peers send, the interpreter's
# signature registries and its tokenizer from their seeds.
fuzz() {
  # The fuzzers run on the virtual display too, where the system libraries
  # leak what the tests' suppressions name.
  export LSAN_OPTIONS="suppressions=$PWD/tests/LeakSuppressions.txt:print_suppressions=0"
  local corpus=build-asan/fuzz-corpus
  rm -rf "$corpus" && mkdir -p "$corpus"
  for seed in fuzz/seeds/*.json; do
    build-asan/tools/pack/quillory-pack "$seed" "$corpus/$(basename "$seed" .json).win"
  done
  build-asan/fuzz/quillory_fuzz_gamedata -runs=5000 -max_len=4096 -seed=1 -artifact_prefix=build-asan/ "$corpus"
  local texts=build-asan/fuzz-corpus-files
  rm -rf "$texts" && mkdir -p "$texts" && cp fuzz/seeds/files/* "$texts"/
  build-asan/fuzz/quillory_fuzz_files -runs=5000 -max_len=4096 -seed=1 -artifact_prefix=build-asan/ "$texts"
  local network=build-asan/fuzz-corpus-network
  rm -rf "$network" && mkdir -p "$network" && cp fuzz/seeds/network/* "$network"/
  build-asan/fuzz/quillory_fuzz_network -runs=20000 -max_len=4096 -seed=1 -artifact_prefix=build-asan/ "$network"
  # The interpreter's signature registries, from hand-written signatures.
  # The collector frees what an input made only at its next collection,
  # which the per-input leak check would take for leaks: the sanitizer
  # tests check leaks instead.
  local signatures=build-asan/fuzz-signatures
  rm -rf "$signatures" && cp -r fuzz/seeds_signatures "$signatures"
  build-asan/fuzz/quillory_fuzz_signature -runs=8000 -max_len=256 -seed=1 -detect_leaks=0 \
    -artifact_prefix=build-asan/ "$signatures"
  # The interpreter's tokenizer, from the texts of its corpus; an input that
  # takes a second is a hang.
  local scripts=build-asan/fuzz-scripts
  rm -rf "$scripts" && mkdir -p "$scripts" && cp tests/Tesslet/corpus/*.vrs "$scripts"/
  build-asan/fuzz/quillory_fuzz_tokenizer -runs=4000 -max_len=4096 -seed=1 -timeout=1 \
    -artifact_prefix=build-asan/ "$scripts"
  # The interpreter's parser and check, from the texts of its parse and check corpora.
  local programs=build-asan/fuzz-programs
  rm -rf "$programs" && mkdir -p "$programs" && cp tests/Tesslet/parse/*.vrs "$programs"/
  for f in tests/Tesslet/passes/*.vrs; do cp "$f" "$programs/passes_$(basename "$f")"; done
  for f in tests/Tesslet/compile/*.vrs; do cp "$f" "$programs/compile_$(basename "$f")"; done
  build-asan/fuzz/quillory_fuzz_parser -runs=4000 -max_len=4096 -seed=1 -timeout=2 \
    -artifact_prefix=build-asan/ "$programs"
  # Deep programs through the interpreter's passes (chains and nestings past
  # every bound, each input repeated out of a few texts), from their seeds.
  local passes=build-asan/fuzz-passes
  rm -rf "$passes" && cp -r fuzz/seeds_passes "$passes"
  build-asan/fuzz/quillory_fuzz_passes -runs=300 -max_len=512 -seed=1 -timeout=5 -artifact_prefix=build-asan/ "$passes"
  # Interpreted programs built and run under an instruction budget, from the run corpus.
  local runs=build-asan/fuzz-runs
  rm -rf "$runs" && mkdir -p "$runs" && cp tests/Tesslet/corpus/run/*.vrs "$runs"/
  build-asan/fuzz/quillory_fuzz_run -runs=2000 -max_len=4096 -seed=1 -timeout=2 -artifact_prefix=build-asan/ "$runs"
  # Bytecode buffers, from no seed: verification, tables and listing.
  build-asan/fuzz/quillory_fuzz_bytecode -runs=20000 -max_len=1024 -seed=1 -artifact_prefix=build-asan/
  # The debugger link's packets, from seeds/debuglink.
  local debuglink=build-asan/fuzz-corpus-debuglink
  rm -rf "$debuglink" && mkdir -p "$debuglink" && cp fuzz/seeds/debuglink/* "$debuglink"/
  build-asan/fuzz/quillory_fuzz_debuglink -runs=10000 -max_len=1024 -seed=1 -artifact_prefix=build-asan/ "$debuglink"
}

test_seed_choose
stage "setup" bash tools/setup.sh
# One virtual display for every pass (the window and OpenGL tests need one).
test_display_start
stage "normal: configure and build" build_normal
stage "normal: tests" run_tests build
if [ "${QZ_SKIP_SANITIZE:-0}" != "1" ]; then
  stage "tsan: configure and build" build_tsan
  stage "tsan: tests" run_tests build-tsan -R "^($(IFS='|'; echo "${tsan_areas[*]}"))(\\.[0-9]+)?\$"
  stage "asan+ubsan: configure and build" build_asan
  stage "asan+ubsan: tests" run_tests build-asan
  stage "fuzz" fuzz
fi
