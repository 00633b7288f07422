#!/usr/bin/env bash
# Takes the screenshots of a two-monitor X11 desktop in the three ways of using several
# screens, under Xvfb with two xrandr monitors: a landscape one (960 x 540) and a portrait one
# (540 x 960) beside it, the catalog's samples and one portrait picture.
#   bash scripts/screenshots-screens.sh [build dir, default build]
# Writes screens-same.png, screens-different.png and screens-across.png in docs/screenshots
# (the root window at half size, the program's own windows hidden).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${MIREVO_SHOT_OUT:-docs/screenshots}
mkdir -p "$out"

work=$(mktemp -d)
cleanup() {
  [ -n "${mirevo_pid:-}" ] && { kill "$mirevo_pid" 2>/dev/null; wait "$mirevo_pid" 2>/dev/null; } || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/app" "$work/home" "$work/run" "$work/data/Quorly/Wallpaper Tessaly"
chmod 700 "$work/run"
cp "$build/bin/Mirevo" "$work/app/"
cp -r "$build/bin/wallpaper" "$build/bin/languages" "$work/app/"
# A portrait picture cut from a sample.
convert "$work/app/wallpaper/4.jpg" -gravity center -crop 600x1080+0+0 +repage "$work/tall.jpg"

# A display no other server holds, picked by Xvfb itself; -noreset: the monitors stay when
# the last client leaves.
Xvfb -displayfd 3 -screen 0 1500x960x24 -nolisten tcp -noreset 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xrandr --setmonitor '*LEFT' 960/500x540/280+0+0 screen
xrandr --setmonitor RIGHT 540/300x960/500+960+0 none

# env runs Mirevo in its own process, so that $! is Mirevo's and stop() ends it.
mirevo=(env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config"
  XDG_RUNTIME_DIR="$work/run" XDG_CURRENT_DESKTOP= MIREVO_DESKTOP=x11 QT_QPA_PLATFORM=xcb "$work/app/Mirevo")
# Starts Mirevo with "Several screens" at $1 (0 same, 1 different, 2 across), centred and
# fitted, and waits for its wallpaper.
start() {
  # No ad server outside this machine: a closed local port.
  printf '[System]\nAdServer=http://127.0.0.1:9\nAppWpPosition=0\nImageSize=1\nAutoFillBlankSpace=0\nSeveralScreens=%s\n' \
    "$1" > "$work/data/Quorly/Wallpaper Tessaly/Wallpaper.ini"
  rm -f "$work/app/Wallpaper.bmp"
  "${mirevo[@]}" &
  mirevo_pid=$!
  for _ in $(seq 100); do [ -f "$work/app/Wallpaper.bmp" ] && break; sleep 0.1; done
  sleep 2
}
stop() {
  kill "$mirevo_pid"
  wait "$mirevo_pid" 2>/dev/null || true
  mirevo_pid=
}

start 0
stop
sqlite3 "$work/data/Quorly/Wallpaper Tessaly/tessaly.sdb" \
  "INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) SELECT catalogid, '$work/tall.jpg', -1, -1 FROM wallpapers LIMIT 1;"
for way in "0 same" "1 different" "2 across"; do
  set -- $way
  start "$1"
  for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool windowunmap "$window"; done
  sleep 0.5
  xwd -root -silent | convert xwd:- -resize 50% -strip "$out/screens-$2.png"
  stop
done
echo "written: $out/screens-same.png $out/screens-different.png $out/screens-across.png"
