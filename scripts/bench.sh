#!/usr/bin/env bash
# Cupful against the floor: the game and a bare SDL2 program (bench/floor) that opens the
# same 540x960 surface, loads the same pictures and font and draws the same pictures at the
# same places, run in alternating pairs; prints medians, ranges and the ratios with their
# goals as a Markdown table (the README's benchmark table). Then the same in a window on a
# private X server (Xvfb, driven by xdotool), both with SDL's software renderer on the window
# surface: a second table.
#   scripts/bench.sh [BUILD_DIR]      PAIRS=11 FRAMES=600 WINDOW_RUNS=5 to change the counts,
#                                     WINDOW_ONLY=1 for the window's table alone
set -euo pipefail
cd "$(dirname "$0")/.."
# The measured runs talk to no game server, even one somebody runs on the default address.
export CUPFUL_SERVER=
BUILD_DIR="${1:-build}"
PAIRS="${PAIRS:-11}"
FRAMES="${FRAMES:-600}"
WINDOW_RUNS="${WINDOW_RUNS:-5}"
((PAIRS >= 11)) || { echo "bench: at least 11 pairs" >&2; exit 2; }
((WINDOW_RUNS >= 3)) || { echo "bench: at least 3 window runs" >&2; exit 2; }
for tool in Xvfb xdotool jq sqlite3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/deps.sh test installs it)" >&2; exit 2; }
done
cmake --build "$BUILD_DIR" --target cupful cupful_floor cupful_measure cupful_assets >/dev/null

GAME="$BUILD_DIR/cupful"
FLOOR="$BUILD_DIR/bench/floor/cupful_floor"
MEASURE="$BUILD_DIR/bench/floor/cupful_measure"
PICTURES="$BUILD_DIR/resources"
WORK="$(mktemp -d)"
XVFB_PID=
cleanup() {
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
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
[ -z "${WINDOW_ONLY:-}" ] || PAIRS=0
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

cpu_model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
echo "Machine: $cpu_model, $(nproc) cores, $(uname -sr); SDL $(pkg-config --modversion sdl2 2>/dev/null || echo '?'), $(date -u +%Y-%m-%d)."
if [ -z "${WINDOW_ONLY:-}" ]; then
gs=$(col game_start 1 | median); fs=$(col floor_start 1 | median)
gsc=$(col game_start 2 | median); fsc=$(col floor_start 2 | median)
gf=$(frame_costs game | median); ff=$(frame_costs floor | median); gff=$(frame_costs game_full | median)
gm=$(col game_mem 3 | median); fm=$(col floor_mem 3 | median)
f1s=$(col floor1x_start 1 | median); f1m=$(col floor1x_mem 3 | median)
gmany=$(col game_many 1 | median); gship=$(col game_shipped 1 | median)

r_start=$(ratio "$gs" "$fs"); r_frame=$(ratio "$gf" "$ff"); r_mem=$(ratio "$gm" "$fm"); r_full=$(ratio "$gff" "$ff")
r_many=$(ratio "$gmany" "$gship")

cat <<EOF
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
EOF
fi

# ---- In a window -------------------------------------------------------------------------
# A private X server: nothing else draws on it, and no GPU, so the game's auto choice finds
# llvmpipe and takes SDL's software renderer, as the floor does.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB_PID=$!
exec 3>&-
for ((i = 0; i < 50; ++i)); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")"
unset SDL_VIDEODRIVER

# A player at the same level who has never had a ticket: the ticket tutorial's finger swings
# over the shop button and nothing else moves.
FINGER="$WORK/finger"
cp -r "$DATA" "$FINGER"
rm -f "$FINGER"/*.lock
record=$(sqlite3 "$FINGER/prefs.db" "select value from prefs where key='player_data'")
record=$(jq -c '.buyIdList = [] | .buyTimeList = []' <<<"$record")
sqlite3 "$FINGER/prefs.db" "update prefs set value='$record' where key='player_data'"

# The pours: the first full glass into the first empty one, then that unit back and forth
# between the two empty glasses, a pour a second as a player who knows the board.
read -r SRC E1 E2 < <(jq -r '[.. | objects | select((.name // "") | test("^Glass[0-9]+$")) |
    {n: .name, u: ([.. | objects | select(.active == true and (.image // "" | test("^UIpicture/[A-Za-z]+_[0-9]+$")))] | length),
     r: .rect}] | sort_by(.n | ltrimstr("Glass") | tonumber) |
    [(map(select(.u > 0)) | first | .n), (map(select(.u == 0)) | .[0].n, .[1].n)] | join(" ")' "$WORK/dump.json")
centre() { jq -r --arg n "$1" '.. | objects | select(.name? == $n) | .rect | "\(.[0] + .[2] / 2 | floor) \(.[1] + .[3] / 2 | floor)"' "$WORK/dump.json" | head -1; }
read -r SRC_X SRC_Y <<<"$(centre "$SRC")"
read -r E1_X E1_Y <<<"$(centre "$E1")"
read -r E2_X E2_Y <<<"$(centre "$E2")"
BOARD=Main/Canvas/gameLayer
POURS=6
{
  echo "frames 5"
  echo "tap $BOARD/$SRC"; echo "wait 0.3"; echo "tap $BOARD/$E1"; echo "wait 0.7"
  for ((p = 1; p < POURS; ++p)); do
    if ((p % 2)); then from=$E1 to=$E2; else from=$E2 to=$E1; fi
    echo "tap $BOARD/$from"; echo "wait 0.3"; echo "tap $BOARD/$to"; echo "wait 0.7"
  done
  echo "quit"
} >"$WORK/pours.txt"
printf 'frames 5\nquit\n' >"$WORK/start.txt"
POUR_FRAMES=$((POURS * 60))

# The memory of the game's own process: the GL probe is a child of its own that holds the GL
# driver for a moment at the start (its CPU and time count, as part of the start).
wgame() { "$MEASURE" --own-peak "$GAME" --data-dir "${WDATA:-$DATA}" --resources "$WORK/shipped" "$@"; }
wfloor() { "$MEASURE" --own-peak "$FLOOR" --draw-list "$WORK/draw.txt" --resources "$PICTURES" "$@"; }
# The game shown for SECONDS of real time (then asked to close, as a window manager does),
# with a player tapping the glasses when `TAPS` is set.
tapper() {
  local wid
  wid=$(xdotool search --sync --name '^Cupful$' 2>/dev/null | head -1)
  sleep 0.5
  xdotool mousemove --window "$wid" "$SRC_X" "$SRC_Y" click 1 2>/dev/null || return 0
  sleep 0.3
  xdotool mousemove --window "$wid" "$E1_X" "$E1_Y" click 1 2>/dev/null || return 0
  local p=1
  while sleep 0.7; do
    if ((p++ % 2)); then set -- "$E1_X $E1_Y" "$E2_X $E2_Y"; else set -- "$E2_X $E2_Y" "$E1_X $E1_Y"; fi
    xdotool mousemove --window "$wid" $1 click 1 2>/dev/null || return 0
    sleep 0.3
    xdotool mousemove --window "$wid" $2 click 1 2>/dev/null || return 0
  done
}
# Asks the game among the descendants of PID to close (SIGTERM: SDL's quit event).
close_game() {
  local child
  for child in $(pgrep -P "$1"); do close_game "$child"; done
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" != cupful ] || kill -TERM "$1" 2>/dev/null || true
}
shown() {
  local seconds="$1" tp=
  shift
  [ -z "${TAPS:-}" ] || { tapper & tp=$!; }
  wgame "$@" &
  local gp=$!
  sleep "$seconds"
  close_game "$gp"
  wait "$gp"
  [ -z "$tp" ] || { kill "$tp" 2>/dev/null; wait "$tp" 2>/dev/null || true; }
}
echo "bench: window on $DISPLAY, $WINDOW_RUNS runs each; pours $SRC -> $E1, then $E1 <-> $E2" >&2
for ((i = 0; i < WINDOW_RUNS; ++i)); do
  run win_game_start wgame --frames 1
  run win_floor_start wfloor --frames 1
  run win_game_pours wgame --script "$WORK/pours.txt"
  run win_game_still wgame --script "$WORK/start.txt"
  run win_floor_long wfloor --frames $((POUR_FRAMES + 1))
  WDATA="$FINGER" run win_finger_short shown 2
  WDATA="$FINGER" run win_finger_long shown 6
  TAPS=1 run win_pours_short shown 2
  TAPS=1 run win_pours_long shown 6
  run win_idle_short shown 2
  run win_idle_long shown 6
done

# per-run shares of a core between a short and a long real-time run: extra CPU / extra wall
share() {
  paste "$WORK/${1}_long" "$WORK/${1}_short" | awk '{ printf "%.2f\n", 100 * ($2 - $6) / ($1 - $5) }' | sort -n
}
w_gs=$(col win_game_start 1 | median); w_fs=$(col win_floor_start 1 | median)
w_gf=$(paste <(awk '{ print $2 }' "$WORK/win_game_pours") <(awk '{ print $2 }' "$WORK/win_game_still") |
  awk -v n="$POUR_FRAMES" '{ printf "%.1f\n", ($1 - $2) / n }' | sort -n)
w_ff=$(paste <(awk '{ print $2 }' "$WORK/win_floor_long") <(awk '{ print $2 }' "$WORK/win_floor_start") |
  awk -v n="$POUR_FRAMES" '{ printf "%.1f\n", ($1 - $2) / n }' | sort -n)
w_gfm=$(median <<<"$w_gf"); w_ffm=$(median <<<"$w_ff")
# Memory after 6 s of play in real time: what the game holds once its worker has decoded the
# pictures of the panels ahead (a run of frames stepped as fast as they go ends before that).
w_gm=$(col win_pours_long 3 | median); w_fm=$(col win_floor_long 3 | median)
finger=$(share win_finger); finger_med=$(median <<<"$finger")
pours=$(share win_pours); pours_med=$(median <<<"$pours")
idle=$(share win_idle); idle_med=$(median <<<"$idle")
wr_frame=$(ratio "$w_gfm" "$w_ffm"); wr_mem=$(ratio "$w_gm" "$w_fm"); wr_start=$(ratio "$w_gs" "$w_fs")

cat <<EOF

In a window: Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo '?'), no GPU: the game's auto choice
found llvmpipe and took SDL's software renderer, which the floor uses too. $WINDOW_RUNS runs each.

| Measure | Cupful | Floor | Ratio | Goal | |
|---|---|---|---|---|---|
| a pour frame, CPU ($POURS pours, $POUR_FRAMES frames stepped as fast as they go; the floor draws its full frame) | $w_gfm µs [$(range <<<"$w_gf")] | $w_ffm µs [$(range <<<"$w_ff")] | ${wr_frame}× | ≤ 0.5× | $(verdict "$wr_frame" 0.5) |
| the ticket tutorial's finger swinging, CPU (real time, 4 s after the start) | ${finger_med} % of one core [$(range <<<"$finger")] | | | ≤ 5 % | $(verdict "$finger_med" 5) |
| continuous pours, a pour a second by xdotool, CPU (real time, 4 s) | ${pours_med} % of one core [$(range <<<"$pours")] | | | ≤ 15 % | $(verdict "$pours_med" 15) |
| an idle window, CPU (real time, 4 s) | ${idle_med} % of one core [$(range <<<"$idle")] | | | ≤ 5 % | $(verdict "$idle_med" 5) |
| peak memory of the process (6 s of pours in real time; the floor's $POUR_FRAMES-frame run) | $(mib <<<"$w_gm") MiB [$(col win_pours_long 3 | range | mib_range)] | $(mib <<<"$w_fm") MiB [$(col win_floor_long 3 | range | mib_range)] | ${wr_mem}× | ≤ 0.8× | $(verdict "$wr_mem" 0.8) |
| start to the first drawn frame, whole process | $(ms <<<"$w_gs") ms [$(col win_game_start 1 | range | ms_range)] | $(ms <<<"$w_fs") ms [$(col win_floor_start 1 | range | ms_range)] | ${wr_start}× | report | |
EOF
. scripts/lib/bench_panels.sh
