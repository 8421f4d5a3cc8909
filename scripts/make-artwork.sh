#!/usr/bin/env bash
# Regenerates the editor's pictures (TALVEN/resources/img/*@2x.png) with talven-artwork,
# which draws them with our vector renderer offscreen (EGL, no display needed).
# Usage: scripts/make-artwork.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target talven-artwork
"$build/tools/artwork/talven-artwork" TALVEN/resources/fonts/Roboto-Regular.ttf TALVEN/resources/img
