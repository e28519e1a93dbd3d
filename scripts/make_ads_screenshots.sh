#!/usr/bin/env bash
# Pictures of the simulated ad network made by the headless game acting as an Android phone:
# the banner at the bottom, an interstitial (asked for by choosing a level) and a rewarded
# video counting down. Writes docs/screenshots/ads_*.png.
#   scripts/make_ads_screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/screenshots.sh"
OUT=docs/screenshots
GIFT="wait 0.5
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
wait 1.5"

shoot() {  # name, script body
  run_script "$1" "$2" --platform android
}

shoot banner "$GIFT
screenshot $PWD/$OUT/ads_banner.png"
shoot interstitial "$GIFT
tap Main/Canvas/uiLayer/levelBtn
wait 0.6
tap Main/Canvas/dialogLayer/CheckPoint/bg/viewport/content/LevelItem
wait 0.3
screenshot $PWD/$OUT/ads_interstitial.png"
shoot rewarded "$GIFT
tap Main/Canvas/uiLayer/restartBtn
wait 0.4
tap Main/Canvas/uiLayer/refreshLayer/videoBtn
wait 2.2
screenshot $PWD/$OUT/ads_rewarded.png"
echo "wrote $OUT/ads_banner.png $OUT/ads_interstitial.png $OUT/ads_rewarded.png"
