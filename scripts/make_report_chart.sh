#!/usr/bin/env bash
# scripts/make_report_chart.sh [BUILD_DIR]
# Makes docs/server/level-report.svg, the chart of `cupful-server report --svg`, over a
# generated set of level times: 3,000 players who each reached a level from 1 to 60, a
# solving time per level that grows with the level, and levels 23 and 41 made much harder,
# so they stand out as they would in the field. The times are made by a fixed formula, so
# the picture is the same on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$BUILD_DIR/cupful-server" migrate --db "$tmp/times.db" >/dev/null
sqlite3 "$tmp/times.db" <<'SQL'
WITH RECURSIVE
  players(p) AS (SELECT 1 UNION ALL SELECT p + 1 FROM players WHERE p < 3000),
  levels(l) AS (SELECT 1 UNION ALL SELECT l + 1 FROM levels WHERE l < 60),
  wins(p, l, u) AS (
    SELECT p, l, ((p * 7919 + l * 104729) % 1000) / 1000.0 FROM players, levels
    WHERE l <= 1 + (p * 37 % 3000) * 60 / 3000)
INSERT INTO level_times(userId, level, time_ms, at)
SELECT 'player-' || p, l,
       CAST((15000 + l * 900) * (CASE l WHEN 23 THEN 3.2 WHEN 41 THEN 2.6 ELSE 1 END) * (0.5 + u + u * u * u * 1.5)
            AS INTEGER),
       1798000000 + p
FROM wins;
SQL
"$BUILD_DIR/cupful-server" report --db "$tmp/times.db" --csv "$tmp/report.csv" --svg docs/server/level-report.svg \
  >/dev/null
echo "wrote docs/server/level-report.svg"
