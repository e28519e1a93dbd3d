#!/usr/bin/env bash
# Pictures of the screen manager made by the headless game: a tip over the board, a tall
# 20:9 phone with the background filling it, and the animated background 7 on a tall phone.
# Writes docs/screenshots/ui_*.png.
#   scripts/make_ui_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
cmake --build "$BUILD_DIR" --target cupful cupful_assets >/dev/null
OUT=docs/screenshots
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

shoot() {  # name, extra options, script body
  local data="$WORK/data-$1"
  printf '%s\nquit\n' "$3" | SDL_AUDIODRIVER=dummy "$BUILD_DIR/cupful" --headless --data-dir "$data" $2 --script - \
    >"$WORK/$1.out" 2>"$WORK/$1.err" || { cat "$WORK/$1.err" >&2; exit 1; }
  if grep -q '"ok":false' "$WORK/$1.out"; then cat "$WORK/$1.out" >&2; exit 1; fi
}

# A restart paid in coins with none: the game tells the player with a tip.
shoot tip "" "frames 30
key r
frames 40
tap Main/Canvas/uiLayer/refreshLayer/coinBtn
frames 12
dump Main/Canvas/tipLayer
screenshot $PWD/$OUT/ui_tip.png"
grep -q '"TipLayer"' "$WORK/tip.out" || { echo "no tip was shown" >&2; exit 1; }

shoot tall "--size 450x1000" "frames 30
screenshot $PWD/$OUT/ui_tall_phone.png"

# Background 7 remembered from an earlier run.
shoot seven "--frames 1" ""
sqlite3 "$WORK/data-seven/prefs.db" "insert or replace into prefs values('cur_bg_id', 7)"
shoot seven "--size 540x1200" "frames 90
screenshot $PWD/$OUT/ui_bg7_tall_phone.png"
echo "wrote $OUT/ui_tip.png ui_tall_phone.png ui_bg7_tall_phone.png"
