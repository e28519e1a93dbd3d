#!/usr/bin/env bash
# Pictures of the shop made by the headless game, reached from the HUD's shop button with a
# player record written into the data folder first. Writes docs/screenshots/shop_*.png.
#   scripts/make_shop_screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/screenshots.sh"
OUT=$PWD/docs/screenshots
SHOP=Main/Canvas/dialogLayer/ShopLayer
# The tickets count down by the wall clock: the game runs on a stopped one (libfaketime, from
# Debian's faketime), so a running ticket shows the same time in every run.
FAKE_LIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$FAKE_LIB" ] || { echo "make_shop_screenshots.sh: needs faketime (scripts/deps.sh test)" >&2; exit 2; }
export LD_PRELOAD="$FAKE_LIB" FAKETIME="2027-01-01 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1
NOW=$(date +%s)

# A stored record: a player at `maxLevel` with 2,500 coins, the given skins, backgrounds and
# tickets, the free background already settled.
record() {  # name, maxLevel, elementList, bgList, buyIdList, buyTimeList
  mkdir -p "$WORK/data-$1"
  printf 'frames 1\nquit\n' | "$BUILD_DIR/cupful" --headless --data-dir "$WORK/data-$1" --script - >/dev/null 2>&1
  local json
  json=$(printf '{"deviceId":"shots","userId":"","platform":"other","maxLevel":%s,"curLevel":%s,"coin":2500,"ver":0,"appleId":"","curElement":1,"curBg":1,"freeBgId":9,"freeBgTime":%s,"deviceList":[],"elementList":%s,"bgList":%s,"buyIdList":%s,"buyTimeList":%s}' \
    "$2" "$2" "$NOW" "$3" "$4" "$5" "$6")
  sqlite3 "$WORK/data-$1/prefs.db" "insert or replace into prefs(key, value) values('player_data', '$json')"
}
shoot() {  # name, script body, the shop button's path (lifted above the mask by the tutorial)
  run_script "$1" "$(printf 'frames 5\ntap %s\nframes 3\n%s' "${3:-Main/Canvas/uiLayer/shopBtn}" "$2")"
}

record pages 12 '[3,5,2]' '[4,7]' '[1]' '[1]'
shoot pages "screenshot $OUT/shop_skins.png
tap $SHOP/tabs/tab2
wait 0.3
screenshot $OUT/shop_backgrounds.png
tap $SHOP/tabs/tab3
wait 0.3
screenshot $OUT/shop_tickets.png
tap $SHOP/viewport/viewRoot/ticketPage/list/listRoot/ticket2/buyBtn
tap $SHOP/layers/buyLayer2/panel/buyBtn
wait 1.5
screenshot $OUT/shop_ticket_running.png"
# Every skin but the last owned: the purchase draws at random among the rest, so one left
# makes the same picture every time.
record confirm 12 '[3,5,2,4,6,7]' '[4,7]' '[1]' '[1]'
shoot confirm "tap $SHOP/viewport/viewRoot/cupPage/actions/buyBtn
frames 3
screenshot $OUT/shop_confirm.png"
record tutorial 8 '[]' '[]' '[]' '[]'
shoot tutorial "tap Main/Canvas/guideMask/tab3
wait 0.5
screenshot $OUT/shop_tutorial.png" Main/Canvas/guideMask/shopBtn
echo "wrote $OUT/shop_*.png"
