#!/usr/bin/env bash
# Pictures of the settings, level list, notices and debug panels made by the headless game.
# The gift, the settings and the debug panel are reached the way a player reaches them (first
# start, HUD buttons, taps): the settings in the player's game, the debug panel in the
# testers' build (cupful_debug); the level list, the thank-you and the account notices are
# opened over the board by cupful_panelshots. Writes docs/screenshots/panel_*.png.
#   scripts/make_panel_screenshots.sh [BUILD_DIR]
set -euo pipefail
SCREENSHOT_TARGETS="cupful_panelshots cupful_debug"
source "$(dirname "$0")/lib/screenshots.sh"
OUT=$PWD/docs/screenshots
DIALOGS=Main/Canvas/dialogLayer

shoot() {  # name, script body
  run_script "$1" "$2"
}
to_settings="frames 5
tap $DIALOGS/Update_Compensation/bg/okBtn
tap Main/Canvas/uiLayer/settingBtn
frames 2"
open_panel() {  # name, panel path, extra options
  "$BUILD_DIR/cupful_panelshots" --panel "$2" $3 --headless --frames 10 --data-dir "$WORK/data-$1" \
    --screenshot "$OUT/panel_$1.png" 2>"$WORK/$1.err" || { cat "$WORK/$1.err" >&2; exit 1; }
}

shoot gift "frames 5
screenshot $OUT/panel_gift.png"
shoot settings "$to_settings
tap $DIALOGS/Setup/bg/musicRow/musicSlider
frames 2
screenshot $OUT/panel_settings.png"
GAME=cupful_debug shoot debug "$to_settings
tap $DIALOGS/Setup/bg/debugBtn
frames 2
tap $DIALOGS/DebugLayer/bg/input
type 37
frames 2
screenshot $OUT/panel_debug.png"
# The level list on a replay of level 37 with level 40 reached: levels 35, 37 and 38 won at
# their par (the mark), 36 won in two pours more, 39 not won yet.
open_panel levels Prefabs/ui/CheckPoint "--level 37"
par() { jq ".a[$(($1 - 1))].par" resources/Cfg/levelCfg.json; }
sqlite3 "$WORK/data-levels/prefs.db" "update prefs set value = json_set(value, '\$.curLevel', 37, '\$.maxLevel', 40,
    '\$.buyIdList', json('[1]'), '\$.buyTimeList', json('[1]')) where key = 'player_data';
  insert or replace into prefs values ('level_best_pours',
    '{\"35\":$(par 35),\"36\":$(($(par 36) + 2)),\"37\":$(par 37),\"38\":$(par 38)}')"
open_panel levels Prefabs/ui/CheckPoint "--level 37"
open_panel enjoy Prefabs/ui/Enjoyus ""
open_panel account Prefabs/ui/ChangeAcountLayer ""
ls "$OUT"/panel_*.png
