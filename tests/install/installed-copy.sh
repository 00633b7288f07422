# Shared by the install and package tests: the files an installed copy holds (relative to its
# prefix), and running the installed program in a throw-away home until a condition holds.

# What the package holds; a `cmake --install` copy of a build with its updater adds
# updater_files.
packaged_files=(
  bin/mirevo
  lib/mirevo/Mirevo
  share/mirevo/languages/English.lng share/mirevo/languages/Chinese.lng
  share/mirevo/wallpaper/1.jpg share/mirevo/wallpaper/5.jpg
  share/mirevo/images/fill_in_blank_space.jpg share/mirevo/images/fill_blank_bkg
  share/mirevo/mirevo-addto
  share/applications/mirevo.desktop share/metainfo/com.quorly.mirevo.metainfo.xml
  share/applications/mirevo-addto.desktop share/kio/servicemenus/mirevo-addto.desktop
  share/nemo/actions/mirevo-addto.nemo_action share/file-manager/actions/mirevo-addto.desktop
  share/icons/hicolor/scalable/apps/mirevo.svg
  share/icons/hicolor/16x16/apps/mirevo.png share/icons/hicolor/32x32/apps/mirevo.png
  share/icons/hicolor/48x48/apps/mirevo.png share/icons/hicolor/64x64/apps/mirevo.png
  share/icons/hicolor/128x128/apps/mirevo.png share/icons/hicolor/256x256/apps/mirevo.png
  share/bash-completion/completions/mirevo
)
updater_files=(lib/mirevo/update lib/mirevo/libupdate.so)
installed_files=("${packaged_files[@]}" "${updater_files[@]}" lib/mirevo/mirevo-picker share/man/man1/mirevo.1)

# The folders where the file managers read a user's own entries: an installed copy writes none.
user_entry_folders=(.local/share/applications .local/share/kio .local/share/file-manager .local/share/nautilus
  .local/share/nemo .config/Thunar .config/caja)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# make_home DIR: an empty home with its XDG folders; prints nothing.
make_home() {
  mkdir -p "$1/home/.local/share" "$1/home/.config" "$1/home/.cache" "$1/run"
  chmod 700 "$1/run"
}

# The data folder of a home made by make_home.
data_folder() {
  echo "$1/home/.local/share/Quorly/Wallpaper Tessaly"
}

# run_program DIR PROGRAM [RUNNER...]: starts PROGRAM in the home of DIR, headless, with the
# desktop that only records the path; sets $program_pid, the log goes to DIR/program.log.
run_program() {
  local dir=$1 program=$2
  shift 2
  "$@" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" \
    XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/run" \
    MIREVO_DESKTOP=file QT_QPA_PLATFORM=offscreen "$program" >"$dir/program.log" 2>&1 &
  program_pid=$!
}

# run_verb DIR PROGRAM VERB [RUNNER...]: runs PROGRAM VERB in the same home, in the foreground,
# as a user at a terminal would; its output goes to stdout.
run_verb() {
  local dir=$1 program=$2 verb=$3
  shift 3
  "$@" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" \
    XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/run" \
    MIREVO_DESKTOP=file QT_QPA_PLATFORM=offscreen "$program" "$verb"
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when the time is up or the
# program ended.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$program_pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.2
  done
}

# Ends the program as a session end would, and checks that it quit cleanly.
quit_program() {
  kill -TERM "$program_pid"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program quit with status $status; its log: $(cat "$1/program.log")"
}

# Settings that keep the program on this machine: the ad feed and the web site go nowhere.
local_settings() {
  printf '[System]\nAdServer=http://127.0.0.1:9/\nWebSite=http://127.0.0.1:9/\n%s' "${1:-}"
}
