#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, ASan and UBSan in build-fuzz/ and runs
# each for SECONDS (default 60). Findings land in build-fuzz/fuzz-findings/<target>/; the
# corpus each run grows is kept in build-fuzz/fuzz-corpus/<target>/ for the next run.
# FUZZ_JOBS targets run at once (default 2), JOBS compile jobs (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
scripts/deps.sh
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f "$BUILD/CMakeCache.txt" ] && GEN=()
CC=clang CXX=clang++ cmake -S . -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCUPFUL_FUZZ=ON -DCUPFUL_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" --target fuzz_all -j "${JOBS:-$(nproc)}"

mapfile -t TARGETS < "$BUILD/fuzz_targets.txt"
failed=()
run_one() {
  local t="$1" corpus="$BUILD/fuzz-corpus/$1" findings="$BUILD/fuzz-findings/$1"
  mkdir -p "$corpus" "$findings"
  # The seeds and reproducers are read, never written: new inputs go to the kept corpus. A
  # target that has never had a fault has no reproducer folder (git keeps no empty folder).
  local inputs=("$corpus")
  for d in "tests/fuzz/corpus/$t" "tests/fuzz/reproducers/$t"; do
    [ -d "$d" ] && inputs+=("$d")
  done
  "$BUILD/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$BUILD/fuzz-$t.log" 2>&1
}
JOBS_AT_ONCE="${FUZZ_JOBS:-2}"
declare -A pids=()
for t in "${TARGETS[@]}"; do
  [ -n "$t" ] || continue
  while (( $(jobs -rp | wc -l) >= JOBS_AT_ONCE )); do wait -n || true; done
  echo "fuzz_$t: ${SECONDS_EACH} s"
  run_one "$t" &
  pids[$t]=$!
done
for t in "${!pids[@]}"; do
  if wait "${pids[$t]}"; then
    echo "fuzz_$t: $(grep -E '^stat::number_of_executed_units' "$BUILD/fuzz-$t.log" | awk '{print $2}') inputs, nothing found"
  else
    failed+=("$t")
    echo "fuzz_$t: FOUND A FAULT (input in $BUILD/fuzz-findings/$t/), log $BUILD/fuzz-$t.log:"
    tail -40 "$BUILD/fuzz-$t.log"
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#TARGETS[@]} targets, ${SECONDS_EACH} s each, nothing found"
