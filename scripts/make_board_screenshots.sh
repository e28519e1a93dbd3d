#!/usr/bin/env bash
# Pictures of the board made by the headless game: a small level, a pour in flight, a
# 15-glass level on a phone and on a pad-shaped screen. Writes docs/screenshots/board_*.png.
#   scripts/make_board_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
cmake --build "$BUILD_DIR" --target cupful cupful_assets >/dev/null
OUT=docs/screenshots
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
BOARD=Main/Canvas/gameLayer

# A level file holding one level of the shipped set (one level per line, after the opening line).
one_level() {
  mkdir -p "$WORK/$1/Cfg"
  { echo '{"a":['; sed -n "$(($2 + 1))p" resources/Cfg/levelCfg.json | sed 's/,$//'; echo ']}'; } \
    >"$WORK/$1/Cfg/levelCfg.json"
}

shoot() {  # name, extra options, script body
  local data="$WORK/data-$1"
  printf '%s\nquit\n' "$3" | SDL_AUDIODRIVER=dummy "$BUILD_DIR/cupful" --headless --data-dir "$data" $2 --script - \
    >"$WORK/$1.out" 2>"$WORK/$1.err" || { cat "$WORK/$1.err" >&2; exit 1; }
  if grep -q '"ok":false' "$WORK/$1.out"; then cat "$WORK/$1.out" >&2; exit 1; fi
}

one_level big 461
shoot level1 "" "frames 30
screenshot $PWD/$OUT/board_level1.png"
shoot flight "" "frames 30
tap $BOARD/Glass2
wait 0.3
tap $BOARD/Glass1
wait 0.3
screenshot $PWD/$OUT/board_pour_in_flight.png"
shoot big "--resources $WORK/big" "frames 30
tap $BOARD/Glass3
wait 0.4
screenshot $PWD/$OUT/board_15_glasses.png"
shoot pad "--resources $WORK/big --size 768x1024" "frames 30
screenshot $PWD/$OUT/board_pad.png"
echo "wrote $OUT/board_level1.png board_pour_in_flight.png board_15_glasses.png board_pad.png"
