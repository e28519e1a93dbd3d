#!/usr/bin/env bash
# Cupful against the floor: the game and a bare SDL2 program (bench/floor) that opens the
# same 540x960 surface, loads the same pictures and font and draws the same pictures at the
# same places, run in alternating pairs; prints medians, ranges and the ratios with their
# goals as a Markdown table (the README's benchmark table).
#   scripts/bench.sh [BUILD_DIR]      PAIRS=11 FRAMES=600 IDLE_RUNS=3 to change the counts
set -euo pipefail
cd "$(dirname "$0")/.."
# The measured runs talk to no game server, even one somebody runs on the default address.
export CUPFUL_SERVER=
BUILD_DIR="${1:-build}"
PAIRS="${PAIRS:-11}"
FRAMES="${FRAMES:-600}"
IDLE_RUNS="${IDLE_RUNS:-3}"
((PAIRS >= 11)) || { echo "bench: at least 11 pairs" >&2; exit 2; }
cmake --build "$BUILD_DIR" --target cupful cupful_floor cupful_measure cupful_assets >/dev/null

GAME="$BUILD_DIR/cupful"
FLOOR="$BUILD_DIR/bench/floor/cupful_floor"
MEASURE="$BUILD_DIR/bench/floor/cupful_measure"
PICTURES="$BUILD_DIR/resources"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy
# The board of every figure: a shipped level of 15 glasses holding 52 units.
LEVEL=$(jq '[.a | to_entries[] | select((.value.b | length) == 15 and ([.value.b[].c | length] | add) == 52)
             | .key][0] + 1' resources/Cfg/levelCfg.json)

# Level files: the shipped one, and 10,000 levels (the shipped set repeated), each in its own
# resource folder so both starts find their file the same way.
mkdir -p "$WORK/shipped/Cfg" "$WORK/many/Cfg"
cp resources/Cfg/levelCfg.json "$WORK/shipped/Cfg/levelCfg.json"
jq -c '.a as $a | {a: [range(0; 10000) as $i | $a[$i % ($a | length)]]}' resources/Cfg/levelCfg.json \
  >"$WORK/many/Cfg/levelCfg.json"

# An installed game whose player stands at that level, past the tutorials (a ticket bought
# long ago), so nothing moves on the board when it is idle.
DATA="$WORK/data"
"$GAME" --headless --frames 1 --data-dir "$DATA" >/dev/null 2>&1
record=$(sqlite3 "$DATA/prefs.db" "select value from prefs where key='player_data'")
record=$(jq -c --argjson l "$LEVEL" '.curLevel = $l | .maxLevel = $l | .buyIdList = [1] | .buyTimeList = [1]' \
  <<<"$record")
sqlite3 "$DATA/prefs.db" "update prefs set value='$record' where key='player_data'"

game() { "$MEASURE" "$GAME" --headless --data-dir "$DATA" --resources "$WORK/${LEVELS:-shipped}" "$@"; }
floor() { "$MEASURE" "$FLOOR" --headless --draw-list "$WORK/draw.txt" --resources "$PICTURES" "$@"; }

# What the game draws once the board has settled, as the floor's draw list: every shown
# node's picture, fill or text in drawing order, at its screen rect.
printf 'frames 30\ndump\nquit\n' | "$GAME" --headless --data-dir "$DATA" --resources "$WORK/shipped" --script - \
  2>/dev/null | sed -n 2p >"$WORK/dump.json"
SCALE=$(awk 'BEGIN { print 540 / 768 }')
jq -r --argjson k "$SCALE" '
  def rgba: if length == 7 then . + "ff" else . end;
  .. | objects | select(has("rect") and .active) |
  (.components | map(select(.type == "Image")) | first) as $img |
  (.components | map(select(.type == "Text")) | first) as $txt |
  (if $img then
     [(if ($img.picture // "") == "" then "fill" else "picture" end), (if ($img.picture // "") == "" then "-" else $img.picture end),
      .rect[0], .rect[1], .rect[2], .rect[3], ($img.color | rgba)] | map(tostring) | join("\t")
   else empty end),
  (if $txt and ((.text // "") != "") then
     ["text", ($txt.size * $k | round), .rect[0], .rect[1], .rect[2], .rect[3], ($txt.color | rgba), .text, $txt.align]
     | map(tostring) | join("\t")
   else empty end)' "$WORK/dump.json" >"$WORK/draw.txt"
pictures=$(grep -c '^picture' "$WORK/draw.txt" || true)
texts=$(grep -c '^text' "$WORK/draw.txt" || true)
units=$(jq '[.. | objects | select(.active == true and (.image // "" | test("^UIpicture/[A-Za-z]+_[0-9]+$")))] | length' "$WORK/dump.json")

# One line of "wall_us cpu_us peak_kib exit" per run, into the named file.
run() {
  local out="$1"; shift
  local line
  line=$("$@")
  [ "${line##* }" = 0 ] || { echo "bench: failed: $*" >&2; exit 1; }
  echo "$line" >>"$WORK/$out"
}

echo "bench: $PAIRS pairs, level $LEVEL ($units units), $pictures pictures and $texts texts a frame" >&2
for ((i = 0; i < PAIRS; ++i)); do
  run game_start game --frames 1
  run floor_start floor --frames 1
  run game_long game --frames $((FRAMES + 1))
  run floor_long floor --frames $((FRAMES + 1))
  run game_full_start game --redraw-all --frames 1
  run game_full_long game --redraw-all --frames $((FRAMES + 1))
  run game_mem game --frames 120
  run floor_mem floor --frames 120
  run floor1x_start floor --one-density-copies --frames 1
  run floor1x_mem floor --one-density-copies --frames 120
  LEVELS=many run game_many game --frames 1
  run game_shipped game --frames 1
done
# An idle window: real time at the display's rate. The share of one core it keeps busy is
# what 180 more frames (3 s) add to a run, so the start-up does not count.
window() {
  "$MEASURE" env SDL_VIDEODRIVER="${IDLE_VIDEODRIVER:-offscreen}" "$GAME" --data-dir "$DATA" \
    --resources "$WORK/shipped" "$@"
}
for ((i = 0; i < IDLE_RUNS; ++i)); do
  run idle_short window --frames 60
  run idle_long window --frames 240
done

# column N of a file, sorted numerically
col() { awk -v c="$2" '{ print $c }' "$WORK/$1" | sort -n; }
median() { awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "–" hi }'; }
# per-pair frame cost in µs: (long run − start run) / FRAMES
frame_costs() {
  paste <(awk '{ print $1 }' "$WORK/${1}_long") <(awk '{ print $1 }' "$WORK/${1}_start") |
    awk -v n="$FRAMES" '{ printf "%.1f\n", ($1 - $2) / n }' | sort -n
}
ms() { awk '{ printf "%.1f", $1 / 1000 }'; }
ms_range() { awk -F'–' '{ printf "%.1f–%.1f", $1 / 1000, $2 / 1000 }'; }
mib() { awk '{ printf "%.1f", $1 / 1024 }'; }
mib_range() { awk -F'–' '{ printf "%.1f–%.1f", $1 / 1024, $2 / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "NOT met" }'; }

gs=$(col game_start 1 | median); fs=$(col floor_start 1 | median)
gsc=$(col game_start 2 | median); fsc=$(col floor_start 2 | median)
gf=$(frame_costs game | median); ff=$(frame_costs floor | median); gff=$(frame_costs game_full | median)
gm=$(col game_mem 3 | median); fm=$(col floor_mem 3 | median)
f1s=$(col floor1x_start 1 | median); f1m=$(col floor1x_mem 3 | median)
gmany=$(col game_many 1 | median); gship=$(col game_shipped 1 | median)
idle=$(paste "$WORK/idle_long" "$WORK/idle_short" |
  awk '{ printf "%.2f\n", 100 * ($2 - $6) / ($1 - $5) }' | sort -n)
idle_med=$(median <<<"$idle")

r_start=$(ratio "$gs" "$fs"); r_frame=$(ratio "$gf" "$ff"); r_mem=$(ratio "$gm" "$fm"); r_full=$(ratio "$gff" "$ff")
r_many=$(ratio "$gmany" "$gship")
cpu_model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)

cat <<EOF
Machine: $cpu_model, $(nproc) cores, $(uname -sr); SDL $(pkg-config --modversion sdl2 2>/dev/null || echo '?'), $(date -u +%Y-%m-%d).
$PAIRS alternating pairs; medians, ranges in brackets. Board: level $LEVEL, 15 glasses, $units units.

| Measure | Cupful | Floor | Ratio | Goal | |
|---|---|---|---|---|---|
| cold start to the first drawn frame, whole process, headless | $(ms <<<"$gs") ms [$(col game_start 1 | range | ms_range)], CPU $(ms <<<"$gsc") ms | $(ms <<<"$fs") ms [$(col floor_start 1 | range | ms_range)], CPU $(ms <<<"$fsc") ms | ${r_start}× | ≤ 1.3× | $(verdict "$r_start" 1.3) |
| steady frame, 15 glasses and $units units, headless | $gf µs [$(frame_costs game | range)] | $ff µs [$(frame_costs floor | range)] | ${r_frame}× | ≤ 0.8× | $(verdict "$r_frame" 0.8) |
| the same frame drawn in full anyway (\`--redraw-all\`) | $gff µs [$(frame_costs game_full | range)] | $ff µs | ${r_full}× | ≤ 0.8× | $(verdict "$r_full" 0.8) |
| peak memory, headless, 120 frames | $(mib <<<"$gm") MiB [$(col game_mem 3 | range | mib_range)] | $(mib <<<"$fm") MiB [$(col floor_mem 3 | range | mib_range)] | ${r_mem}× | ≤ 1.0× | $(verdict "$r_mem" 1.0) |
| cold start, against a floor that reads the game's 1× copies too (\`--one-density-copies\`) | $(ms <<<"$gs") ms | $(ms <<<"$f1s") ms [$(col floor1x_start 1 | range | ms_range)] | $(ratio "$gs" "$f1s")× | report | |
| peak memory, against that floor | $(mib <<<"$gm") MiB | $(mib <<<"$f1m") MiB [$(col floor1x_mem 3 | range | mib_range)] | $(ratio "$gm" "$f1m")× | report | |
| start with 10,000 levels against the shipped 1,200 | $(ms <<<"$gmany") ms [$(col game_many 1 | range | ms_range)] | $(ms <<<"$gship") ms [$(col game_shipped 1 | range | ms_range)] | ${r_many}× | ≤ 1.1× | $(verdict "$r_many" 1.1) |
| an idle window at 60 frames a second, CPU ($IDLE_RUNS runs, 3 s each after the start) | ${idle_med} % of one core [$(range <<<"$idle")] | | | ≤ 5 % | $(verdict "$idle_med" 5) |
EOF
. scripts/lib/bench_panels.sh
