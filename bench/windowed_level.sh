#!/usr/bin/env bash
# Plays the heaviest shipped level (the most counted items: Items/24, twelve) in a 720x1280
# window from a cold start: the splash, the main screen, the play button, the level grid, the
# level's grow-in, and its stored win line played to the win popup. Prints whether the level
# was won, p50, p99 and worst frame and the frames per second, for the whole run and for the
# main screen and the level alone, from the game's own --frame-log, and the peak resident memory.
#
#   bench/windowed_level.sh [GAME] [extra game flags...]
#
# GAME defaults to the release build. Run it with a display (xvfb-run -a -s "-screen 0
# 1280x1280x24" for the software rasteriser). VELLORAN_RENDER_QUALITY=high|low compares the
# two qualities on one machine.
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/src/velloran}"
shift || true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A store in which levels 1 to 24 are won and level 25 is open: the play button opens the level
# grid on its first page; the next page's one open level is level 25.
"$game" --headless --frames 2 --data-dir "$work/data" >/dev/null 2>&1
store="$(find "$work/data" -name '*.sqlite3' | head -1)"
{
  for i in $(seq 0 23); do echo "INSERT OR REPLACE INTO prefs VALUES ('LS$i', 1, 3);"; done
  echo "INSERT OR REPLACE INTO prefs VALUES ('LS24', 1, 0);"
} | sqlite3 "$store"

{
  echo "at 6.0 tap-object Canvas/StartPanel/PlayButton"
  echo "at 6.6 tap-object Canvas/ChooseLevelPanel/NextButton"
  echo "at 7.0 tap-object Canvas/ChooseLevelPanel/LevelItemRoot/UnPassedLevelItem"
  # The level's stored win line, from 10 s (the pile has grown in and settled): the cat comes
  # down, and the win popup and its stars and coins play before the run ends.
  python3 - content/Solutions/24.json <<'PY'
import json, sys
t = 10.0
for tap in json.load(open(sys.argv[1]))["win"]:
    t += max(tap.get("after", 0.0), 0.05)
    print(f"at {t:.2f} tap-object {tap['tap']}")
PY
  # SHOT=FILE keeps a picture of the level in play.
  if [[ -n "${SHOT:-}" ]]; then echo "at 12.0 screenshot $SHOT"; fi
  echo "at 26.0 quit"
} | sort -s -g -k2,2 >"$work/play.txt"  # a script's lines go in time order
/usr/bin/time -f "peak memory %M KiB" -o "$work/memory.txt" \
  "$game" --data-dir "$work/data" --script "$work/play.txt" --frame-log "$work/frames.tsv" "$@" \
  >"$work/game.log" 2>&1
grep -h "render quality" "$work/game.log" || true
stars="$(sqlite3 "$store" "SELECT value FROM prefs WHERE key = 'LS24';")"
echo "level 25: $([[ "${stars:-0}" -gt 0 ]] && echo "won with $stars stars" || echo "not won")"
cat "$work/memory.txt"

# Columns: frame, wall_ms, ... ; the main screen is 3 s to 6 s, the level 7.5 s to the end.
awk -F'\t' '
  function report(name, n, xs,   i, j, t, s) {
    if (n == 0) { printf "%-12s no frames\n", name; return }
    for (i = 2; i <= n; ++i) { t = xs[i]; for (j = i - 1; j >= 1 && xs[j] > t; --j) xs[j + 1] = xs[j]; xs[j + 1] = t }
    s = 0; for (i = 1; i <= n; ++i) s += xs[i]
    printf "%-12s frames %5d  p50 %6.1f ms  p99 %6.1f ms  worst %6.1f ms  fps %5.1f\n", name, n,
           xs[int((n - 1) * 0.50) + 1], xs[int((n - 1) * 0.99) + 1], xs[n], 1000 * n / s
  }
  NR > 1 {
    t += $2; all[++na] = $2
    if (t >= 3000 && t < 6000) menu[++nm] = $2
    if (t >= 7500) level[++nl] = $2
  }
  END { report("whole run", na, all); report("main screen", nm, menu); report("level", nl, level) }
' "$work/frames.tsv"
# Where the worst frames fall: frame number, time into the run, wall and main-thread CPU.
awk -F'\t' 'NR > 1 { t += $2; printf "%d\t%.0f\t%.1f\t%.1f\n", $1, t - $2, $2, $3 }' "$work/frames.tsv" |
  sort -t$'\t' -k3,3 -g -r | head -5 |
  awk -F'\t' '{ printf "worst frames frame %5d at %6.0f ms  wall %6.1f ms  cpu %6.1f ms\n", $1, $2, $3, $4 }'
