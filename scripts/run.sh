#!/usr/bin/env bash
# scripts/run.sh [--debug] [game options]
# Installs what building and playing need, builds Cupful and starts it in a window with a
# local game server beside it (the development key of resources/Cfg/netCfg.json, a database
# in the build folder); the server stops when the game quits. Other arguments go to the game;
# with --server URL the game talks to that server instead and none is started here. The game
# is the player's (no debug button, the game's own ad units); --debug runs the testers'
# build, cupful_debug, from the same build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=cupful
if [ "${1:-}" = "--debug" ]; then
  GAME=cupful_debug
  shift
fi
scripts/deps.sh run
BUILD_DIR="${BUILD_DIR:-build}"
CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUPFUL_DEBUG=OFF)
if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # A folder scripts/test.sh made keeps its tests.
  cmake -S . -B "$BUILD_DIR" "${CONFIG[@]}"
else
  GEN=()
  command -v ninja >/dev/null && GEN=(-G Ninja)
  # Playing needs neither the tests nor the benchmarks (nor their libraries).
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" "${CONFIG[@]}" -DCUPFUL_BUILD_TESTS=OFF -DCUPFUL_BUILD_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$GAME" cupful-server

for arg in "$@"; do
  case "$arg" in --server|--server=*) exec "$BUILD_DIR/$GAME" "$@" ;; esac
done

KEY="$(sed -n 's/.*"SIGING_KEY" *: *"\([^"]*\)".*/\1/p' resources/Cfg/netCfg.json)"
LOG="$BUILD_DIR/local-server.log"
# Any free port on the loopback: several copies of the game, or a test run, never collide.
CUPFUL_SIGNING_KEY="$KEY" "$BUILD_DIR/cupful-server" --listen 127.0.0.1:0 --db "$BUILD_DIR/local-server.db" \
  >"$LOG.url" 2>"$LOG" &
SERVER=$!
trap 'kill -TERM "$SERVER" 2>/dev/null; wait "$SERVER" 2>/dev/null || true; rm -f "$LOG.url"' EXIT
URL=""
for _ in $(seq 100); do
  URL="$(sed -n 's/^cupful-server listening on //p' "$LOG.url")"
  [ -n "$URL" ] && break
  kill -0 "$SERVER" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$URL" ]; then
  echo "run.sh: the local game server did not start (see $LOG); the game runs without it" >&2
  "$BUILD_DIR/$GAME" "$@"
  exit
fi
echo "run.sh: local game server at $URL (log: $LOG)" >&2
status=0
"$BUILD_DIR/$GAME" --server "$URL" "$@" || status=$?
exit "$status"
