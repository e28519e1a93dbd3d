#!/usr/bin/env bash
# Installs what is missing, builds Cupful and starts it in a window with a local game server
# beside it (the development key of resources/Cfg/netCfg.json, a database in the build
# folder); the server stops when the game quits. Extra arguments go to the game; with
# --server URL the game talks to that server instead and none is started here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f "$BUILD_DIR/CMakeCache.txt" ] && GEN=()
cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)" --target cupful cupful-server

for arg in "$@"; do
  case "$arg" in --server|--server=*) exec "$BUILD_DIR/cupful" "$@" ;; esac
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
  "$BUILD_DIR/cupful" "$@"
  exit
fi
echo "run.sh: local game server at $URL (log: $LOG)" >&2
status=0
"$BUILD_DIR/cupful" --server "$URL" "$@" || status=$?
exit "$status"
