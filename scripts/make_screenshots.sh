#!/usr/bin/env bash
# Regenerates every picture in docs/screenshots/ from the code as it stands: the contact
# sheets of the generated pictures, then the board, HUD and win screens, panels, shop, ads and
# UI pictures of the headless game. The build folder must be configured (scripts/test.sh or
# scripts/run.sh make one).
#   scripts/make_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
[ -f "$BUILD_DIR/CMakeCache.txt" ] || {
  echo "make_screenshots.sh: $BUILD_DIR is not a configured build folder (run scripts/run.sh or scripts/test.sh)" >&2
  exit 2
}
for part in contact_sheets board_screenshots hint_screenshots screen_screenshots panel_screenshots shop_screenshots \
  ads_screenshots ui_screenshots; do
  echo "== scripts/make_$part.sh" >&2
  "scripts/make_$part.sh" "$BUILD_DIR" >/dev/null
done
git status --short docs/screenshots
