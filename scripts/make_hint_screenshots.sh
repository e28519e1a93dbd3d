#!/usr/bin/env bash
# Pictures of the hint and of the dead end, made by the headless game: a hint shown on a
# shipped level, and a board poured into a dead end with its way back. Writes
# docs/screenshots/hint_*.png.
#   scripts/make_hint_screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/screenshots.sh"
OUT=docs/screenshots
BOARD=Main/Canvas/gameLayer
# The player has taken the start-up gift and owns a ticket that ran out long ago.
PAST_GIFT="frames 5
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
frames 5"
at_level() {  # name, level: the record of data folder NAME at that level
  sqlite3 "$WORK/data-$1/prefs.db" "update prefs set value = json_set(value, '\$.curLevel', $2, '\$.maxLevel', $2,
    '\$.coin', 340, '\$.buyIdList', json('[1]'), '\$.buyTimeList', json('[1]')) where key = 'player_data'"
}

# The free hint of level 20 (the desktop key H presses the button). "--solver sync" makes each
# answer land on the frame that asks, so the glass's rise and the finger's bob are at the same
# point in every run's picture.
run_script hint "$PAST_GIFT"
at_level hint 20
run_script hint "frames 30
key h
wait 1
screenshot $PWD/$OUT/hint_shown.png" --solver sync

# A level of four glasses after the shipped first: pouring glass 1 onto the empty glass 3
# leaves a board that no pour can win.
mkdir -p "$WORK/dead/Cfg"
{ echo '{"a":['; sed -n 2p resources/Cfg/levelCfg.json | sed 's/,$//'; echo ','
  echo '{"b":[{"c":[3,3,2,1]},{"c":[1,1,2,3]},{"c":[3,2,1,2]},{"c":[]}]}]}'; } >"$WORK/dead/Cfg/levelCfg.json"
run_script dead "$PAST_GIFT" --resources "$WORK/dead"
at_level dead 2
run_script dead "frames 30
tap $BOARD/Glass1
wait 0.3
tap $BOARD/Glass3
wait 1.5
screenshot $PWD/$OUT/hint_dead_end.png" --resources "$WORK/dead" --solver sync
echo "wrote $OUT/hint_shown.png hint_dead_end.png"
