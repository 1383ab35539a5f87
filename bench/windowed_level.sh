#!/usr/bin/env bash
# Plays the heaviest shipped level (the most counted items: Items/22, twelve) in a 720x1280
# window from a cold start: the splash, the main screen, the play button, the level grid, the
# level's grow-in, and its stored win line played to the win popup. Prints whether the level
# was won, p50, p99 and worst frame and the frames per second, for the whole run and for the
# splash, the main screen and the level alone, from the game's own --frame-log, the peak
# resident memory and the CPU the game used. Frame times include the sleep that holds the game
# to its frame rate where the display does not; "busy" is a frame without it (what the frame
# cost, whatever the rate), and "busy fps" the rate the game could run at unheld; "cpu" is the
# CPU time of the whole process per frame (the software rasteriser's threads included), which
# depends little on what else the machine runs.
# SCENE=room opens the cat room from the main screen instead, and stays in it.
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

# A store in which levels 1 to 22 are won and level 23 is open: the play button opens the level
# grid on its first page; the next page's one open level is level 23.
"$game" --headless --frames 2 --data-dir "$work/data" >/dev/null 2>&1
store="$(find "$work/data" -name '*.sqlite3' | head -1)"
{
  for i in $(seq 0 21); do echo "INSERT OR REPLACE INTO prefs VALUES ('LS$i', 1, 3);"; done
  echo "INSERT OR REPLACE INTO prefs VALUES ('LS22', 1, 0);"
} | sqlite3 "$store"

if [[ "${SCENE:-level}" == room ]]; then
  {
    echo "at 6.0 tap-object Canvas/StartPanel/CatRoomButton"
    if [[ -n "${SHOT:-}" ]]; then echo "at 10.0 screenshot $SHOT"; fi
    echo "at 16.0 quit"
  } >"$work/play.txt"
  section="cat room"
else
section="level"
{
  echo "at 6.0 tap-object Canvas/StartPanel/PlayButton"
  echo "at 6.6 tap-object Canvas/ChooseLevelPanel/NextButton"
  echo "at 7.0 tap-object Canvas/ChooseLevelPanel/LevelItemRoot/UnPassedLevelItem"
  # The level's stored win line, from 10 s (the pile has grown in and settled): the cat comes
  # down, and the win popup and its stars and coins play before the run ends.
  python3 - content/Solutions/22.json <<'PY'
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
fi
/usr/bin/time -f "peak memory %M KiB\ncpu %P of a core (user %U s, system %S s, wall %e s)" \
  -o "$work/memory.txt" \
  "$game" --data-dir "$work/data" --script "$work/play.txt" --frame-log "$work/frames.tsv" "$@" \
  >"$work/game.log" 2>&1
grep -h "render quality" "$work/game.log" || true
if [[ "$section" == level ]]; then
  stars="$(sqlite3 "$store" "SELECT value FROM prefs WHERE key = 'LS22';")"
  echo "level 23: $([[ "${stars:-0}" -gt 0 ]] && echo "won with $stars stars" || echo "not won")"
fi
cat "$work/memory.txt"

# Columns: frame, wall_ms, ..., pace_ms, process_cpu_ms (8th and 9th; absent from builds
# without them). The splash is
# 0.5 s to 2.5 s, the main screen 3 s to 6 s, the level (or the cat room) 7.5 s to the end.
awk -F'\t' -v section="$section" '
  function sort(xs, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = xs[i]; for (j = i - 1; j >= 1 && xs[j] > t; --j) xs[j + 1] = xs[j]; xs[j + 1] = t }
  }
  function report(name, n, xs, bs, cs,   i, s, b) {
    if (n == 0) { printf "%-12s no frames\n", name; return }
    s = 0; b = 0; for (i = 1; i <= n; ++i) { s += xs[i]; b += bs[i] }
    sort(xs, n); sort(bs, n); sort(cs, n)
    printf "%-12s frames %5d  p50 %6.1f ms  p99 %6.1f ms  worst %6.1f ms  fps %5.1f  busy p50 %6.1f ms  busy fps %5.1f  cpu p50 %6.1f ms\n",
           name, n, xs[int((n - 1) * 0.50) + 1], xs[int((n - 1) * 0.99) + 1], xs[n], 1000 * n / s,
           bs[int((n - 1) * 0.50) + 1], 1000 * n / b, cs[int((n - 1) * 0.50) + 1]
  }
  NR > 1 {
    busy = $2 - (NF >= 8 ? $8 : 0); cpu = NF >= 9 ? $9 : 0
    t += $2; all[++na] = $2; allb[na] = busy; allc[na] = cpu
    if (t >= 500 && t < 2500) { splash[++ns] = $2; splashb[ns] = busy; splashc[ns] = cpu }
    if (t >= 3000 && t < 6000) { menu[++nm] = $2; menub[nm] = busy; menuc[nm] = cpu }
    if (t >= 7500) { level[++nl] = $2; levelb[nl] = busy; levelc[nl] = cpu }
  }
  END {
    report("whole run", na, all, allb, allc); report("splash", ns, splash, splashb, splashc)
    report("main screen", nm, menu, menub, menuc); report(section, nl, level, levelb, levelc)
  }
' "$work/frames.tsv"
# Where the worst frames fall: frame number, time into the run, wall and main-thread CPU.
awk -F'\t' 'NR > 1 { t += $2; printf "%d\t%.0f\t%.1f\t%.1f\n", $1, t - $2, $2, $3 }' "$work/frames.tsv" |
  sort -t$'\t' -k3,3 -g -r | head -5 |
  awk -F'\t' '{ printf "worst frames frame %5d at %6.0f ms  wall %6.1f ms  cpu %6.1f ms\n", $1, $2, $3, $4 }'
