#!/usr/bin/env bash
# Pictures of the simulated ad network made by the headless game acting as an Android phone:
# the banner at the bottom, an interstitial (asked for by choosing a level) and a rewarded
# video counting down. Writes docs/screenshots/ads_*.png.
#   scripts/make_ads_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
cmake --build "$BUILD_DIR" --target cupful cupful_assets >/dev/null
OUT=docs/screenshots
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
GIFT="wait 0.5
tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn
wait 1.5"

shoot() {  # name, script body
  printf '%s\nquit\n' "$2" | SDL_AUDIODRIVER=dummy "$BUILD_DIR/cupful" --headless --platform android \
    --data-dir "$WORK/data-$1" --script - >"$WORK/$1.out" 2>"$WORK/$1.err" || { cat "$WORK/$1.err" >&2; exit 1; }
  if grep -q '"ok":false' "$WORK/$1.out"; then cat "$WORK/$1.out" >&2; exit 1; fi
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
