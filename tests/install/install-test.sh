#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, then the installed program run as a packaged copy
# is run: its program folder and shipped data read-only (chmod -R a-w, owned by root), started
# through bin/mirevo by an ordinary user (nobody) with a temporary home. Root writes through
# mode bits, so only another user meets the read-only folder as people do. The change at start
# must write the composed wallpaper under the data folder, answer --status and --next, take the background picture from
# there first, leave the installed files untouched, write no file-manager entries into the
# home, and log that the update check is off.
# Argument: the build folder.
set -euo pipefail
build=$1
here=$(dirname "$0")
source "$here/installed-copy.sh"
user=nobody
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id "$user" >/dev/null 2>&1; then
  echo "SKIP: running the program as another user needs root, setpriv and the user $user"
  exit 77
fi

work=$(mktemp -d)
program_pid=
cleanup() {
  [ -z "$program_pid" ] || kill -KILL "$program_pid" 2>/dev/null || true
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/prefix
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null

for file in "${installed_files[@]}"; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
[ "$(readlink "$prefix/bin/mirevo")" = ../lib/mirevo/Mirevo ] || fail "bin/mirevo does not link to the program"
[ -z "$(find "$prefix" -name 'mirevo-bench-*')" ] || fail "a benchmark was installed"

# The program folder and the shipped data, as a package leaves them.
chmod -R a-w "$prefix/lib/mirevo" "$prefix/share/mirevo"
listing() { (cd "$prefix" && find lib/mirevo share/mirevo -printf '%p %s %T@ %m\n' | sort); }
before=$(listing)

make_home "$work"
data=$(data_folder "$work")
mkdir -p "$data/images"
# Centred and fitted: the 16:9 sample pictures leave bands on the 4:3 offscreen screen, filled
# with the background picture, which the user replaced with a red one.
local_settings $'AppWpPosition=0\nImageSize=1\nAutoFillBlankSpace=1\n' >"$data/Wallpaper.ini"
convert -size 32x32 xc:'#ff0000' "$data/images/fill_in_blank_space.jpg"
chown -R "$user:" "$work/home" "$work/run"

run_program "$work" "$prefix/bin/mirevo" setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups
wait_for 60 test -s "$data/Wallpaper.bmp" || fail "no composed wallpaper in the data folder; log: $(cat "$work/program.log")"
wait_for 20 grep -q 'Update check off' "$work/program.log" || fail "the update check did not say it is off; log: $(cat "$work/program.log")"

# The verbs reach the installed copy through the launcher, as a key binding would send them.
as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
status=$(run_verb "$work" "$prefix/bin/mirevo" --status "${as_user[@]}") || fail "--status failed: $status"
first=$(sed -n 's/^path: //p' <<<"$status")
[ -n "$first" ] || fail "--status names no picture: $status"
run_verb "$work" "$prefix/bin/mirevo" --next "${as_user[@]}" || fail "--next failed"
# The instance handles its messages in order: the status asked after --next sees the move.
second=$(run_verb "$work" "$prefix/bin/mirevo" --status "${as_user[@]}" | sed -n 's/^path: //p')
[ -n "$second" ] && [ "$second" != "$first" ] || fail "--next left the picture at $first"
quit_program "$work"

[ "$(stat -c %U "$data/Wallpaper.bmp")" = "$user" ] || fail "the wallpaper was not written by $user"
band=$(convert "$data/Wallpaper.bmp" -crop 1x1+20+5 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
read -r red green blue <<<"$band"
[ "$red" -gt 200 ] && [ "$green" -lt 60 ] && [ "$blue" -lt 60 ] \
  || fail "the band around the picture is $band, not the user's red background picture"
[ "$(listing)" = "$before" ] || fail "the installed files changed: $(diff <(echo "$before") <(listing))"
# Its file managers' entries were installed with it: none is written into the home.
for folder in "${user_entry_folders[@]}"; do
  [ ! -e "$work/home/$folder" ] || fail "the installed copy wrote $folder: $(find "$work/home/$folder")"
done
grep -q 'package manager' "$work/program.log" || fail "the log does not say who updates this copy"
echo "installed copy ran from a read-only program folder as $user"
