#!/usr/bin/env bash
# Installs what is missing (scripts/deps.sh test), builds Cupful with its tests and runs every
# test. The tests that drive the debug panel run the testers' binary cupful_debug of the same
# build; the package test checks that cupful itself is the player's game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
BUILD_DIR="${BUILD_DIR:-build}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f "$BUILD_DIR/CMakeCache.txt" ] && GEN=()
cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUPFUL_DEBUG=OFF \
  -DCUPFUL_BUILD_TESTS=ON -DCUPFUL_BUILD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
cd "$BUILD_DIR"
# SDL runs offscreen in tests: no display or sound device is needed.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
