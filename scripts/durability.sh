#!/usr/bin/env bash
# Durability check: TRIALS times (default 50), starts the headless game on one data folder,
# plays (level 1 chosen from the level list and won, the next level, the extra glass, undo,
# restart) and kills it with
# SIGKILL at a random moment, from its start-up to well into play. After each kill the store
# must pass PRAGMA integrity_check, and the game must start again on the same folder, read
# the record (a JSON record under "player_data", no backup of an unreadable one, no store
# moved aside) and never lose progress it had stored. BUILD_DIR picks the build (default
# build/). Exit status 1 when any trial failed.
set -euo pipefail
cd "$(dirname "$0")/.."
TRIALS="${1:-50}"
BUILD_DIR="${BUILD_DIR:-build}"
BIN="$BUILD_DIR/cupful"
# No game server: one running on the default address would get every killed game's uploads.
export CUPFUL_SERVER=
[ -x "$BIN" ] || cmake --build "$BUILD_DIR" --target cupful
command -v sqlite3 >/dev/null || scripts/deps.sh
DATA="$(mktemp -d "${TMPDIR:-/tmp}/cupful-durability-XXXXXX")"
trap 'rm -rf "$DATA"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

CANVAS=Main/Canvas
BOARD=$CANVAS/gameLayer
# One round of play, repeated until the kill: level 1 chosen from the level list and won,
# then on to the next level. Every step writes the store (the level, the coins, the extra
# glass); taps on what is not shown (the first start's notice) answer an error and change
# nothing.
play_round() {
  printf 'frames 3\ntap %s/dialogLayer/Update_Compensation/bg/okBtn\nwait 0.3\n' "$CANVAS"
  printf 'tap %s/uiLayer/levelBtn\nwait 0.5\ntap %s/dialogLayer/CheckPoint/bg/viewport/content/LevelItem#0\nwait 0.5\n' \
    "$CANVAS" "$CANVAS"
  printf 'tap %s/Glass2\nwait 0.2\ntap %s/Glass1\nwait 0.6\n' "$BOARD" "$BOARD"
  printf 'tap %s/Glass2\nwait 0.2\ntap %s/Glass0\nwait 2.5\n' "$BOARD" "$BOARD"
  printf 'tap %s/dialogLayer/WinLayer/panel/oneBtn/nextBtn\nwait 0.5\nkey g\nframes 2\nkey u\nframes 2\nkey r\nframes 5\n' "$CANVAS"
}

failures=0
lastMax=0
fail() {
  echo "trial $1: FAILED: $2"
  failures=$((failures + 1))
}
for ((trial = 1; trial <= TRIALS; trial++)); do
  # A moment from 0.05 s (inside start-up) to 2.5 s (several rounds of play).
  delay="$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", 0.05 + rand() * 2.45 }')"
  (while play_round; do :; done) 2>/dev/null | "$BIN" --headless --data-dir "$DATA" --script - >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  if [ -f "$DATA/prefs.db" ]; then
    check="$(sqlite3 "$DATA/prefs.db" 'PRAGMA integrity_check' 2>&1 || true)"
    [ "$check" = "ok" ] || { fail "$trial" "integrity_check after a kill at ${delay}s: $check"; continue; }
  fi
  out="$(printf 'frames 2\nkv player_data\nkv player_data_unreadable\nquit\n' |
    "$BIN" --headless --data-dir "$DATA" --script - 2>"$DATA/restart.err")" || {
    fail "$trial" "the game did not start again after a kill at ${delay}s: $(tail -3 "$DATA/restart.err")"
    continue
  }
  record="$(sed -n 2p <<<"$out")"
  backup="$(sed -n 3p <<<"$out")"
  case "$record" in
    *'"value":"{'*'maxLevel'*) ;;
    *) fail "$trial" "no record read after a kill at ${delay}s: $record"; continue ;;
  esac
  [ "$backup" = '{"ok":true,"value":null}' ] || { fail "$trial" "the record was unreadable after a kill at ${delay}s: $backup"; continue; }
  if compgen -G "$DATA/prefs.db.unreadable-*" >/dev/null; then
    fail "$trial" "the store was set aside as unreadable after a kill at ${delay}s"
    continue
  fi
  max="$(grep -o 'maxLevel\\":[0-9-]*' <<<"$record" | grep -o '[0-9-]*$' || echo 0)"
  if ((max < lastMax)); then
    fail "$trial" "progress went back from level $lastMax to $max after a kill at ${delay}s"
    continue
  fi
  lastMax="$max"
done
echo "durability: $TRIALS trials, $failures failed (highest level stored: $lastMax)"
((failures == 0))
