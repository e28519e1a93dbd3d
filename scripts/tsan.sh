#!/usr/bin/env bash
# Builds the tests of the code that works on threads of its own with ThreadSanitizer (clang) in
# build-tsan/ and runs them; any finding fails the run. TARGETS names the test programs (default
# the solver service's), JOBS the compile jobs (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD="${TSAN_BUILD_DIR:-build-tsan}"
read -r -a TARGETS <<<"${TARGETS:-solver_tests}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f "$BUILD/CMakeCache.txt" ] && GEN=()
CC=clang CXX=clang++ cmake -S . -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCUPFUL_TSAN=ON -DCUPFUL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "${TARGETS[@]}" -j "${JOBS:-$(nproc)}"
# The findings proved to be no race (each explained there) are suppressed by .ci/tsan.supp.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/.ci/tsan.supp"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for t in "${TARGETS[@]}"; do
  binary="$(find "$BUILD/tests" -type f -name "$t" -perm -u+x -print -quit)"
  [ -n "$binary" ] || { echo "tsan: no $t built" >&2; exit 1; }
  "$binary"
done
