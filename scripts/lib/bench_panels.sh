# The rows of scripts/bench.sh for the panels and the first start, sourced by it after its
# table (it uses bench.sh's GAME, MEASURE, WORK, BUILD_DIR, PAIRS, run and the helpers, and
# its start figures gs, fs and f1s):
# - each panel's first open in a new process and a repeat open, the open and its next frame
#   together (bench/screens/bench_panel_open), headless and in a window: Xvfb when there is
#   no display (PANEL_VIDEODRIVER picks another driver, "offscreen" for its own windows);
# - the start against the floor that reads the one-density copies, and a first start (a new
#   store: the record made, the gift notice shown) against the floor.
cmake --build "$BUILD_DIR" --target bench_panel_open >/dev/null
PANEL_BENCH="$BUILD_DIR/bench/screens/bench_panel_open"

panel_rows() {
  local where="$1" json="$2"
  jq -r --arg where "$where" '
    [.benchmarks[] | select(.error_occurred | not) | (.label | split("/")) as $l
     | {i: (.name | capture("panel:(?<i>[0-9]+)").i | tonumber), panel: $l[0], first: ($l[2] == "first"),
        ms: .real_time}]
    | group_by(.i)[]
    | (map(select(.first))[0].ms) as $f | (map(select(.first | not))[0].ms) as $r
    | "| \(.[0].panel | gsub("_"; " ")): open and its next frame, first and repeat, \($where) | first \($f * 10 | round / 10) ms, repeat \($r * 10 | round / 10) ms | | | ≤ 16.7 ms | \(if ([$f, $r] | max) <= 16.7 then "met" else "NOT met" end) |"' \
    "$json"
  # A panel that did not open is a failure, not a row left out.
  if jq -e '[.benchmarks[] | select(.error_occurred)] | length > 0' "$json" >/dev/null; then
    jq -r '.benchmarks[] | select(.error_occurred) | "bench: \(.name): \(.error_message)"' "$json" >&2
    exit 1
  fi
}

SDL_VIDEODRIVER=offscreen "$PANEL_BENCH" --benchmark_filter='window:0' --benchmark_format=json \
  >"$WORK/panels_headless.json" 2>/dev/null
if [ -n "${PANEL_VIDEODRIVER:-}" ]; then
  SDL_VIDEODRIVER="$PANEL_VIDEODRIVER" "$PANEL_BENCH" --benchmark_filter='window:1' --benchmark_format=json \
    >"$WORK/panels_window.json" 2>/dev/null
elif [ -n "${DISPLAY:-}" ]; then
  SDL_VIDEODRIVER=x11 "$PANEL_BENCH" --benchmark_filter='window:1' --benchmark_format=json \
    >"$WORK/panels_window.json" 2>/dev/null
else
  xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$PANEL_BENCH" --benchmark_filter='window:1' \
    --benchmark_format=json >"$WORK/panels_window.json" 2>/dev/null
fi
panel_rows headless "$WORK/panels_headless.json"
panel_rows "in a window" "$WORK/panels_window.json"

# The start rows need the headless pairs (none with WINDOW_ONLY=1).
((PAIRS > 0)) || return 0

# A first start (a new data folder each run), in pairs with the floor's start as the rows
# above are: the machine's pace drifts between the table's runs and these.
for ((i = 0; i < PAIRS; ++i)); do
  run game_first "$MEASURE" "$GAME" --headless --data-dir "$WORK/first-$i" --resources "$WORK/shipped" --frames 1
  run floor_first floor --frames 1
done
gfirst=$(col game_first 1 | median)
ffirst=$(col floor_first 1 | median)
r_first=$(ratio "$gfirst" "$ffirst")
r_start1x=$(ratio "$gs" "$f1s")
cat <<EOF
| cold start against the floor reading the 1× copies (\`--one-density-copies\`) | $(ms <<<"$gs") ms | $(ms <<<"$f1s") ms | ${r_start1x}× | ≤ 1.0× | $(verdict "$r_start1x" 1.0) |
| first start: a new store, the record made, the gift notice shown | $(ms <<<"$gfirst") ms [$(col game_first 1 | range | ms_range)] | $(ms <<<"$ffirst") ms [$(col floor_first 1 | range | ms_range)] | ${r_first}× | ≤ 1.3× | $(verdict "$r_first" 1.3) |
EOF
