#!/usr/bin/env bash
# Pictures of the HUD, its offers, the win screens and the level-1 tutorial, made by the
# headless game. Writes docs/screenshots/hud_*.png, win_*.png and tutorial_hand.png.
#   scripts/make_screen_screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/screenshots.sh"
OUT=docs/screenshots
HUD=Main/Canvas/uiLayer
BOARD=Main/Canvas/gameLayer
WIN=Main/Canvas/dialogLayer/WinLayer/panel
GIFT="tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn"

shoot() {  # data name, extra options, script body
  # shellcheck disable=SC2086  # the options are a list of words
  run_script "$1" "$3" $2
}

# A player on level LEVEL (highest MAX) with COINS coins and a ticket that ran out long ago
# (so the ticket tutorial is over): a first start that takes the gift, then the record edited.
player() {  # data name, level, max, coins, extra options
  shoot "$1" "$5" "frames 5
$GIFT
frames 5"
  sqlite3 "$WORK/data-$1/prefs.db" "update prefs set value = json_set(value, '\$.curLevel', $2, '\$.maxLevel', $3,
    '\$.coin', $4, '\$.buyIdList', json('[1]'), '\$.buyTimeList', json('[1]')) where key = 'player_data'"
}

pour() {  # from, to
  printf 'tap %s/Glass%d\nwait 0.3\ntap %s/Glass%d\nwait 0.9\n' "$BOARD" "$1" "$BOARD" "$2"
}

shoot hand "" "frames 5
$GIFT
frames 30
screenshot $PWD/$OUT/tutorial_hand.png"

player phone 12 12 340 ""
shoot phone "" "frames 30
screenshot $PWD/$OUT/hud_phone.png"
player pad 12 12 340 "--size 768x1024"
shoot pad "--size 768x1024" "frames 30
screenshot $PWD/$OUT/hud_pad.png"

# Level 2: glass 0 poured onto glass 1 completes it; five undos spend the free ones.
player offers 2 2 120 ""
undos=""
for _ in 1 2 3 4 5; do undos+="$(pour 0 1)
key u
wait 0.3
"; done
shoot offers "" "frames 10
tap $HUD/restartBtn
wait 0.4
screenshot $PWD/$OUT/hud_offer_restart.png
tap $HUD/addGlassBtn
wait 0.4
screenshot $PWD/$OUT/hud_offer_addglass.png
tap $HUD/addGlassBtn
wait 0.4
${undos}$(pour 0 1)
tap $HUD/backBtn
wait 0.4
screenshot $PWD/$OUT/hud_offer_undo.png"

# The HUD on the other shapes: a tall phone, a small one and an Android phone with a 40-unit
# notch, with long texts (level 1200, ten-digit coins) in the top row.
player tall 1200 1200 2147483647 "--size 450x1000"
shoot tall "--size 450x1000" "frames 30
screenshot $PWD/$OUT/hud_tall_phone.png"
player small 99 99 123456 "--size 360x640"
shoot small "--size 360x640" "frames 30
screenshot $PWD/$OUT/hud_small_phone.png"
player notch 1200 1200 98765 "--platform android --notch 40 --ads fill=0"
shoot notch "--platform android --notch 40 --ads fill=0" "frames 30
screenshot $PWD/$OUT/hud_notch.png"

# The win screens: level 3 newest (an ordinary win, third step of the bar) and, on a level
# file of six copies of level 2, level 5 newest (the full chest).
player win 3 3 0 ""
shoot win "" "frames 10
$(pour 0 1)
$(pour 0 2)
wait 2.2
screenshot $PWD/$OUT/win_ordinary.png"
# The same level won with the extra glass, one pour over its par.
player overpar 3 3 50 ""
shoot overpar "" "frames 10
tap $HUD/addGlassBtn
wait 0.4
tap $HUD/addGlassLayer/coinBtn
wait 0.6
$(pour 0 1)
$(pour 0 2)
wait 2.2
screenshot $PWD/$OUT/win_over_par.png"
mkdir -p "$WORK/five/Cfg"
level2="$(sed -n 3p resources/Cfg/levelCfg.json | sed 's/,$//')"
{ echo '{"a":['; for i in 1 2 3 4 5; do echo "$level2,"; done; echo "$level2"; echo ']}'; } >"$WORK/five/Cfg/levelCfg.json"
player chest 5 5 0 "--resources $WORK/five"
shoot chest "--resources $WORK/five" "frames 10
$(pour 0 1)
$(pour 0 2)
wait 2.9
screenshot $PWD/$OUT/win_full_chest.png"
# The last level of a two-level file.
mkdir -p "$WORK/two/Cfg"
{ echo '{"a":['; echo "$level2,"; echo "$level2"; echo ']}'; } >"$WORK/two/Cfg/levelCfg.json"
player last 2 2 0 "--resources $WORK/two"
shoot last "--resources $WORK/two" "frames 10
$(pour 0 1)
$(pour 0 2)
wait 2.2
screenshot $PWD/$OUT/win_last_level.png"
echo "wrote $OUT/tutorial_hand.png hud_phone.png hud_pad.png hud_tall_phone.png hud_small_phone.png hud_notch.png hud_offer_*.png win_ordinary.png win_over_par.png win_full_chest.png win_last_level.png"
