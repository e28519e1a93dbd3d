#!/usr/bin/env bash
# Pictures of the screen manager made by the headless game: a tip over the board, a tall
# 20:9 phone with the background filling it, and the animated background 7 on a tall phone.
# Writes docs/screenshots/ui_*.png.
#   scripts/make_ui_screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/screenshots.sh"
OUT=docs/screenshots

shoot() {  # name, extra options, script body
  # shellcheck disable=SC2086  # the options are a list of words
  run_script "$1" "$3" $2
}

# A restart paid in coins with none: the game tells the player with a tip (after the first
# start's gift notice is closed).
shoot tip "" "frames 30
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
frames 30
key r
frames 40
tap Main/Canvas/uiLayer/refreshLayer/coinBtn
frames 12
dump Main/Canvas/tipLayer
screenshot $PWD/$OUT/ui_tip.png"
grep -q '"TipLayer"' "$WORK/tip.out" || { echo "no tip was shown" >&2; exit 1; }

shoot tall "--size 450x1000" "frames 30
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
frames 90
screenshot $PWD/$OUT/ui_tall_phone.png"

# Background 7 chosen in an earlier run (after the first start's gift).
shoot seven "" "frames 30
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
frames 2"
sqlite3 "$WORK/data-seven/prefs.db" \
  "update prefs set value = json_set(value, '$.curBg', 7, '$.bgList', json('[9,7]')) where key = 'player_data';
   insert or replace into prefs values('cur_bg_id', 7)"
shoot seven "--size 540x1200" "frames 90
screenshot $PWD/$OUT/ui_bg7_tall_phone.png"
echo "wrote $OUT/ui_tip.png ui_tall_phone.png ui_bg7_tall_phone.png"
