# Shared start of scripts/make_*_screenshots.sh, sourced after `set -euo pipefail` with the
# script's own arguments ([BUILD_DIR]). Goes to the repository, builds the game, its assets and
# the targets named in SCREENSHOT_TARGETS, and makes a scratch folder $WORK removed on exit.
# The pictures show the player's game, `cupful`; GAME=cupful_debug runs the testers' build.
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
BUILD_DIR="${1:-build}"
# shellcheck disable=SC2086  # the extra targets are a list of words
cmake --build "$BUILD_DIR" --target cupful cupful_assets ${SCREENSHOT_TARGETS:-} >/dev/null
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# run_script NAME BODY [OPTION...]: BODY then quit, read by the headless game (with the given
# options) on the data folder $WORK/data-NAME; its answers go to $WORK/NAME.out. Stops the
# script, showing why, when the game fails or a command answers "ok":false.
run_script() {
  local name="$1" body="$2"
  shift 2
  printf '%s\nquit\n' "$body" | SDL_AUDIODRIVER=dummy "$BUILD_DIR/${GAME:-cupful}" --headless --data-dir "$WORK/data-$name" "$@" \
    --script - >"$WORK/$name.out" 2>"$WORK/$name.err" || { cat "$WORK/$name.err" >&2; exit 1; }
  if grep -q '"ok":false' "$WORK/$name.out"; then cat "$WORK/$name.out" >&2; exit 1; fi
}
