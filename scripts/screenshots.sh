#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb (with xfwm4's frames when it is installed): the
# controller window, the tray menu opened from it (an X server without a tray shows the
# controller with the whole tray menu), the image manager with three catalogs and twenty
# pictures, the add-folder dialog, the add-from-file-manager dialog, the options dialog (both
# tabs), the catalog options dialog, the about box and the alert before a picture is edited.
#   bash scripts/screenshots.sh [build dir, default build]
# Writes controller.png, tray-menu.png, image-manager.png, add-folder.png,
# add-from-file-manager.png, options-general.png, options-wallpaper.png, catalog-options.png,
# about.png and alert.png in docs/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# MIREVO_SHOT_LANGUAGE (English, Chinese) and QT_SCALE_FACTOR (1, 2) take the same pictures in
# another language or at another scale; MIREVO_SHOT_OUT names another folder for them.
language=${MIREVO_SHOT_LANGUAGE:-English}
scale=${QT_SCALE_FACTOR:-1}
out=${MIREVO_SHOT_OUT:-docs/screenshots}
screen_w=$((1024 * scale)); screen_h=$((768 * scale))
mkdir -p "$out"

work=$(mktemp -d)
cleanup() {
  [ -n "${mirevo_pid:-}" ] && { kill "$mirevo_pid" 2>/dev/null; wait "$mirevo_pid" 2>/dev/null; } || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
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
printf '[System]\nAdServer=http://127.0.0.1:9\nLanguage=%s\n' "$language" > "$work/data/Quorly/Wallpaper Tessaly/Wallpaper.ini"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# The windows as a desktop frames them, and dialogs placed as over a real desktop.
if command -v xfwm4 >/dev/null; then
  HOME="$work/home" xfwm4 --compositor=off >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
fi

mirevo() {
  env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/home/.config" \
      XDG_RUNTIME_DIR="$work/run" XDG_CURRENT_DESKTOP= MIREVO_DESKTOP=x11 QT_QPA_PLATFORM=xcb \
      "$work/app/Mirevo" "$@"
}
mirevo &
mirevo_pid=$!

# Waits for a visible window whose title starts with $1; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "the window '$1' did not appear" >&2
  return 1
}
# Prints window $1's place and size on the screen as shell assignments, each name after the
# prefix $2: xdotool's own geometry is off by the frame under a window manager.
window_geometry() {
  xwininfo -id "$1" | awk -v p="$2" '/Absolute upper-left X/ { print p "X=" $NF }
    /Absolute upper-left Y/ { print p "Y=" $NF } /Width:/ { print p "WIDTH=" $NF } /Height:/ { print p "HEIGHT=" $NF }'
}
# Saves window $1 with its frame (and a small margin) as $2.
shoot_window() {
  eval "$(window_geometry "$1" SHOT_)"
  local frame fl=0 fr=0 ft=0 fb=0
  frame=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$frame" ] && IFS=, read -r fl fr ft fb <<<"$frame"
  local left=$(( SHOT_X - fl > 4 ? SHOT_X - fl - 4 : 0 )) top=$(( SHOT_Y - ft > 4 ? SHOT_Y - ft - 4 : 0 ))
  import -window root -crop "$((SHOT_WIDTH + fl + fr + 8))x$((SHOT_HEIGHT + ft + fb + 8))+${left}+${top}" +repage "$2"
}

# The controller window, once it is mapped and has settled at the bottom right.
window=$(wait_window "(Controller|控制器)")
sleep 1
eval "$(window_geometry "$window" "")"   # X, Y, WIDTH, HEIGHT

# The controller with some of the wallpaper around it.
import -window root -crop "$((WIDTH + 60))x$((HEIGHT + 50))+$((X - 40))+$((Y - 40))" +repage "$out/controller.png"

# The menu button takes the hide button's place (160, 30, 23 x 22); open the menu and
# point at the catalog submenu.
xdotool mousemove "$((X + 171 * scale))" "$((Y + 41 * scale))" click 1
sleep 0.8
menu=$(xdotool search --onlyvisible --class Mirevo 2>/dev/null | while read -r id; do
  [ "$id" != "$window" ] && echo "$id" || true; done | tail -1)
if [ -n "$menu" ]; then
  eval "$(window_geometry "$menu" MENU_)"
  # Hover "Catalogs" (below the top separator and four items of about 22 pixels) so its
  # submenu opens beside the menu.
  catalog_row=$(( MENU_Y + (12 + 4 * 22) * scale ))
  xdotool mousemove "$((MENU_X + 40 * scale))" "$catalog_row"
  sleep 0.8
fi
left=$(( X + WIDTH - 620 * scale )); [ "$left" -lt 0 ] && left=0
top=$(( ${MENU_Y:-$((Y - 500))} - 20 )); [ "$top" -lt 0 ] && top=0
import -window root -crop "$((screen_w - left))x$((screen_h - top))+${left}+${top}" +repage "$out/tray-menu.png"
xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.3

# A library of three catalogs and twenty pictures.
pictures="$work/home/Pictures"
mkdir -p "$pictures"
library="$work/data/Quorly/Wallpaper Tessaly/tessaly.sdb"
catalog=$(sqlite3 "$library" "SELECT id FROM wpcatalog ORDER BY rowid LIMIT 1")
for i in $(seq 1 15); do
  convert -size 640x400 "plasma:fractal" -seed "$i" "$pictures/Holiday $(printf %02d "$i").jpg" 2>/dev/null \
    || convert -size 640x400 "xc:hsl($((i * 24)),60%,55%)" "$pictures/Holiday $(printf %02d "$i").jpg"
  sqlite3 "$library" "INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize)
                      VALUES ('$catalog', '$pictures/Holiday $(printf %02d "$i").jpg', -1, -1)"
done
sqlite3 "$library" "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt)
                    VALUES ('0B9D4C1E-2F6A-4E3B-9C8D-7A6B5C4D3E2F', 'Landscapes', 2, 1, -1, 0)"

# The image manager, from the controller's library button, with a picture chosen.
xdotool mousemove "$((X + 109 * scale))" "$((Y + 41 * scale))" click 1
manager=$(wait_window "(Wallpaper Management|壁纸管理)")
sleep 0.5
eval "$(window_geometry "$manager" MGR_)"
xdotool mousemove "$((MGR_X + 420 * scale))" "$((MGR_Y + 145 * scale))" click 1
sleep 1
shoot_window "$manager" "$out/image-manager.png"

# The add-folder dialog, once the folder chooser it opens by itself is closed again.
xdotool mousemove "$((MGR_X + 490 * scale))" "$((MGR_Y + 73 * scale))" click 1
addfolder=$(wait_window "(Add Folder|添加文件夹)")
chooser=$(wait_window "(Please Select a folder|请选择文件夹)")
xdotool windowfocus --sync "$chooser" key Escape
sleep 0.5
shoot_window "$addfolder" "$out/add-folder.png"
xdotool windowfocus --sync "$addfolder" key Escape
sleep 0.3
xdotool windowfocus --sync "$manager" key Escape
sleep 0.5

# Three pictures handed over from the file manager, one already in the library.
mirevo -addfile "$pictures/Holiday 03.jpg"
cp "$pictures/Holiday 01.jpg" "$pictures/Beach.jpg"
cp "$pictures/Holiday 02.jpg" "$pictures/Mountains.jpg"
mirevo -addfile "$pictures/Beach.jpg"
mirevo -addfile "$pictures/Mountains.jpg"
dialog=$(wait_window "(Add File|添加文件)")
sleep 1
shoot_window "$dialog" "$out/add-from-file-manager.png"
xdotool windowfocus --sync "$dialog" key Escape
sleep 0.5

# The options dialog from the controller's menu: from the bottom of the menu up, past Exit,
# Help, About and Homepage, to Options.
xdotool mousemove "$((X + 171 * scale))" "$((Y + 41 * scale))" click 1
sleep 0.8
xdotool key Up Up Up Up Up Return
options=$(wait_window "(Options|选项)")
sleep 0.5
shoot_window "$options" "$out/options-general.png"
xdotool windowfocus --sync "$options" key ctrl+Tab
sleep 0.5
shoot_window "$options" "$out/options-wallpaper.png"
xdotool windowfocus --sync "$options" key Escape
sleep 0.5

# The catalog options of the catalog in use, from the image manager's fifth catalog button.
xdotool mousemove "$((X + 109 * scale))" "$((Y + 41 * scale))" click 1
manager=$(wait_window "(Wallpaper Management|壁纸管理)")
sleep 0.5
eval "$(window_geometry "$manager" MGR_)"
xdotool mousemove "$((MGR_X + 176 * scale))" "$((MGR_Y + 59 * scale))" click 1
catalog_options=$(wait_window "(Options|选项) \\[")
sleep 0.5
shoot_window "$catalog_options" "$out/catalog-options.png"
xdotool windowfocus --sync "$catalog_options" key Escape
sleep 0.3
xdotool windowfocus --sync "$manager" key Escape
sleep 0.5

# The about box from the controller's menu: up past Exit and Help.
xdotool mousemove "$((X + 171 * scale))" "$((Y + 41 * scale))" click 1
sleep 0.8
xdotool key Up Up Up Return
about=$(wait_window "(About|关于)")
sleep 0.5
shoot_window "$about" "$out/about.png"
xdotool windowfocus --sync "$about" key Escape
sleep 0.5

# The alert that asks before a picture is changed, from the controller's edit button.
xdotool mousemove "$((X + 134 * scale))" "$((Y + 41 * scale))" click 1
sleep 0.8
xdotool key Down Return
alert=$(wait_window "(Alert|提示)")
sleep 0.5
shoot_window "$alert" "$out/alert.png"
xdotool windowfocus --sync "$alert" key Escape

echo "wrote controller.png, tray-menu.png, image-manager.png, add-folder.png, add-from-file-manager.png,"
echo "options-general.png, options-wallpaper.png, catalog-options.png, about.png and alert.png in $out"
