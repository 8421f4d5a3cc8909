#!/usr/bin/env bash
# Builds the drawing benchmark in Release and prints its table (headless: no display needed).
# usage: bench/run-drawing.sh [benchmark-filter]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target bench_drawing --parallel "$(nproc)" >/dev/null
"$root/build-bench/bench/bench_drawing" --benchmark_filter="${1:-.}"
