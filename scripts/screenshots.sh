#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb: the controller window, and the tray menu opened
# from it (an X server without a tray shows the controller with the whole tray menu).
#   bash scripts/screenshots.sh [build dir, default build]
# Writes docs/screenshots/controller.png and docs/screenshots/tray-menu.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"

work=$(mktemp -d)
cleanup() {
  [ -n "${mirevo_pid:-}" ] && kill "$mirevo_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A program folder and a home of its own, so nothing of the real user is touched.
mkdir -p "$work/app" "$work/home" "$work/run" "$work/data/Quorly/Wallpaper Tessaly"
chmod 700 "$work/run"
cp "$build/bin/Mirevo" "$work/app/"
cp -r "$build/bin/wallpaper" "$build/bin/languages" "$work/app/"
[ -d "$build/bin/images" ] && cp -r "$build/bin/images" "$work/app/"
# No ad server outside this machine: a closed local port, so the default ad shows.
printf '[System]\nAdServer=http://127.0.0.1:9\n' > "$work/data/Quorly/Wallpaper Tessaly/Wallpaper.ini"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/run" XDG_CURRENT_DESKTOP= MIREVO_DESKTOP=x11 QT_QPA_PLATFORM=xcb \
    "$work/app/Mirevo" &
mirevo_pid=$!

# The controller window, once it is mapped and has settled at the bottom right.
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Controller$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the controller window did not appear" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT

# The controller with some of the wallpaper around it.
import -window root -crop "$((WIDTH + 60))x$((HEIGHT + 50))+$((X - 40))+$((Y - 40))" +repage "$out/controller.png"

# The menu button takes the hide button's place (160, 30, 23 x 22); open the menu and
# point at the catalog submenu.
xdotool mousemove "$((X + 171))" "$((Y + 41))" click 1
sleep 0.8
menu=$(xdotool search --onlyvisible --class Mirevo 2>/dev/null | while read -r id; do
  [ "$id" != "$window" ] && echo "$id"; done | tail -1)
if [ -n "$menu" ]; then
  eval "$(xdotool getwindowgeometry --shell "$menu" | sed 's/^/MENU_/')"
  # Hover "Catalogs" (below the top separator and four items of about 22 pixels) so its
  # submenu opens beside the menu.
  catalog_row=$(( MENU_Y + 12 + 4 * 22 ))
  xdotool mousemove "$((MENU_X + 40))" "$catalog_row"
  sleep 0.8
fi
left=$(( X + WIDTH - 620 )); [ "$left" -lt 0 ] && left=0
top=$(( ${MENU_Y:-$((Y - 500))} - 20 )); [ "$top" -lt 0 ] && top=0
import -window root -crop "$((1024 - left))x$((768 - top))+${left}+${top}" +repage "$out/tray-menu.png"
echo "wrote $out/controller.png and $out/tray-menu.png"
