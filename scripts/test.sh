#!/usr/bin/env bash
# The test command: installs what is missing, then builds and tests the normal
# and the sanitized trees.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
# Every tree of the test command, the Windows one included, treats our own warnings as errors.
export TALVEN_WERROR=ON

run_tree() {
  local dir=$1; shift
  bash scripts/build.sh "$dir" "$@"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
}

# tests and benchmarks named, since the main job configures the same tree without them
run_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEN_BUILD_TESTS=ON -DTALVEN_BUILD_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DTALVEN_SANITIZE=address,undefined
# The build a user makes: Release, compiled whole (its warnings are GCC's -O3 ones), then installed and packed
# as a Debian package, both checked as a user meets them.
bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release
bash scripts/check-install.sh build-release
# Threaded pieces only, under ThreadSanitizer (it cannot share a tree with AddressSanitizer).
tsan_targets=(test_timer test_transfer_queue test_api_base test_aax_host test_aax_layer test_aax_binding)
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVEN_SANITIZE=thread -DTALVEN_BUILD_BENCH=OFF
cmake --build "$root/build-tsan" --parallel "$(nproc)" --target "${tsan_targets[@]}"
TSAN_OPTIONS=halt_on_error=1 \
  ctest --test-dir build-tsan --output-on-failure --parallel "$(nproc)" --timeout 600 -R '^(Timer|TransferQueue|ApiQueues|AaxHostThreads|SingleWriterQueue|SyncThreads)\.'
# Everything that reads saved state, fed arbitrary bytes for a bounded time.
bash scripts/fuzz.sh "${TALVEN_FUZZ_SECONDS:-60}"
# The Windows x86-64 build, its tests under Wine, and its renders against this tree's.
bash scripts/test-windows.sh
echo "all tests passed"
