#!/usr/bin/env bash
# Pictures of the board made by the headless game: a small level, a pour in flight, a
# 15-glass level on a phone and on a pad-shaped screen, a dead end with its hint. Writes
# docs/screenshots/board_*.png.
#   scripts/make_board_screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/screenshots.sh"
OUT=docs/screenshots
BOARD=Main/Canvas/gameLayer

# A level file holding one level of the shipped set (one level per line, after the opening line).
one_level() {
  mkdir -p "$WORK/$1/Cfg"
  { echo '{"a":['; sed -n "$(($2 + 1))p" resources/Cfg/levelCfg.json | sed 's/,$//'; echo ']}'; } \
    >"$WORK/$1/Cfg/levelCfg.json"
}

shoot() {  # name, extra options, script body
  # shellcheck disable=SC2086  # the options are a list of words
  run_script "$1" "$3" $2
}
# On the shipped levels a first start shows the free-background gift over the board.
PAST_GIFT="frames 5
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn"

one_level big 461
shoot level1 "" "$PAST_GIFT
frames 30
screenshot $PWD/$OUT/board_level1.png"
shoot flight "" "$PAST_GIFT
frames 30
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

# A dead end on level 2 (after level 1's tutorial): one pour leaves no whole run that can
# move. The player has taken the start-up gift and owns a ticket that ran out long ago.
mkdir -p "$WORK/dead/Cfg"
{ echo '{"a":['; sed -n 2p resources/Cfg/levelCfg.json | sed 's/,$//'; echo ','
  echo '{"b":[{"c":[4,1,2,2]},{"c":[3,2,2]},{"c":[1,3,4]},{"c":[3,4,1,1]}]}]}'; } >"$WORK/dead/Cfg/levelCfg.json"
shoot dead "--resources $WORK/dead" "frames 5
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
frames 5"
sqlite3 "$WORK/data-dead/prefs.db" "update prefs set value = json_set(value, '\$.curLevel', 2, '\$.maxLevel', 2,
  '\$.coin', 340, '\$.buyIdList', json('[1]'), '\$.buyTimeList', json('[1]')) where key = 'player_data'"
shoot dead "--resources $WORK/dead" "frames 30
tap $BOARD/Glass0
wait 0.3
tap $BOARD/Glass1
wait 1.2
screenshot $PWD/$OUT/board_no_moves.png"
echo "wrote $OUT/board_level1.png board_pour_in_flight.png board_15_glasses.png board_pad.png board_no_moves.png"
