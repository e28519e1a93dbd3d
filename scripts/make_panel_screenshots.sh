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
open_panel levels Prefabs/ui/CheckPoint "--level 37"
open_panel enjoy Prefabs/ui/Enjoyus ""
open_panel account Prefabs/ui/ChangeAcountLayer ""
ls "$OUT"/panel_*.png
