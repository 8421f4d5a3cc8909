#!/usr/bin/env bash
# build.sh DIR [cmake args...] [--target T...]: configure and build one tree, whole or only the targets named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
args=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ]; then
    shift
    targets=("$@")
    break
  fi
  args+=("$1"); shift
done
cmake -S "$root" -B "$root/$dir" -G Ninja "${args[@]}"
cmake --build "$root/$dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}
