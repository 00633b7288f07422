#!/usr/bin/env bash
# The Debian packages that scripts/package.sh built (their folder in MIREVO_PACKAGE_DIR; the
# test is skipped without it): what each one holds and depends on, and the program unpacked
# with `dpkg -x` and run by an ordinary user (nobody) with a temporary home on a real X server
# (Xvfb), first without the picker package. `mirevo --next` with no instance running returns
# within 3 s with the instance running and the picture changed; nothing is written where the
# file managers read a user's entries; without a display a verb exits 1 with a message.
set -euo pipefail
here=$(dirname "$0")
source "$here/installed-copy.sh"
dir=${MIREVO_PACKAGE_DIR:-}
if [ -z "$dir" ]; then
  echo "SKIP: no package folder; scripts/test.sh builds the packages and runs this with MIREVO_PACKAGE_DIR"
  exit 77
fi
user=nobody
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id "$user" >/dev/null 2>&1; then
  echo "SKIP: running the program as another user needs root, setpriv and the user $user"
  exit 77
fi
debs=("$dir"/mirevo_*.deb)
pickers=("$dir"/mirevo-picker_*.deb)
[ -f "${debs[0]}" ] && [ -f "${pickers[0]}" ] || fail "no mirevo and mirevo-picker packages in $dir"
deb=${debs[0]}
picker=${pickers[0]}

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  for pid in $(instance_pids) $xvfb_pid; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
root=$work/root
program=$root/usr/lib/mirevo/Mirevo
# The instances of the unpacked program, found by their executable: they run detached.
instance_pids() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$program" ] && echo "${proc#/proc/}"
  done
  return 0
}

# What the packages hold.
contents=$(dpkg-deb -c "$deb")
for file in "${packaged_files[@]}"; do
  grep -Eq " \./usr/$file(/| |$)" <<<"$contents" || fail "mirevo lacks /usr/$file"
done
grep -q ' \./usr/share/man/man1/mirevo\.1\.gz$' <<<"$contents" || fail "mirevo lacks its man page"
grep -q ' \./usr/bin/mirevo -> \.\./lib/mirevo/Mirevo$' <<<"$contents" || fail "/usr/bin/mirevo is not the link to the program"
outside=$(awk '{print $6}' <<<"$contents" | grep -v '^\./$' | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "mirevo puts files outside /usr: $outside"
for absent in update libupdate.so mirevo-picker; do
  ! grep -q "/$absent\$" <<<"$contents" || fail "mirevo holds $absent"
done
! grep -Eq '\.(jpg|png|lng)$' <<<"$(grep ' \./usr/lib/' <<<"$contents")" || fail "mirevo keeps data under /usr/lib"
picker_files=$(dpkg-deb -c "$picker" | grep -v '^d' | awk '{print $6}')
grep -qx '\./usr/lib/mirevo/mirevo-picker' <<<"$picker_files" || fail "mirevo-picker lacks the picker program"
others=$(grep -vx '\./usr/lib/mirevo/mirevo-picker' <<<"$picker_files" | grep -v '^\./usr/share/doc/mirevo-picker/' || true)
[ -z "$others" ] || fail "mirevo-picker holds more than the picker: $others"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6sql6-sqlite; do
  grep -q "$library" <<<"$depends" || fail "mirevo's Depends lacks $library: $depends"
done
! grep -q webengine <<<"$depends" || fail "mirevo depends on Qt WebEngine: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q mirevo-picker <<<"$recommends" || fail "mirevo does not recommend mirevo-picker: $recommends"
grep -q libqt6webenginewidgets6 <<<"$(dpkg-deb -f "$picker" Depends)" || fail "mirevo-picker does not depend on Qt WebEngine"
# No maintainer script may reach the user's files, and private libraries need no ldconfig.
for package in "$deb" "$picker"; do
  rm -rf "$work/control" && dpkg-deb -e "$package" "$work/control"
  for script in preinst postinst prerm postrm config; do
    [ ! -e "$work/control/$script" ] || fail "$(basename "$package") has a $script script: $(cat "$work/control/$script")"
  done
done

# The file managers' entries the package ships name the command on the PATH (the Nemo action
# through the launcher script that starts it once per file).
dpkg-deb -x "$deb" "$root"
for entry in applications/mirevo-addto.desktop kio/servicemenus/mirevo-addto.desktop \
  nemo/actions/mirevo-addto.nemo_action file-manager/actions/mirevo-addto.desktop mirevo/mirevo-addto; do
  text=$(cat "$root/usr/share/$entry")
  starts=/usr/bin/mirevo
  [ "$entry" != nemo/actions/mirevo-addto.nemo_action ] || starts=/usr/share/mirevo/mirevo-addto
  grep -q "$starts" <<<"$text" || fail "$entry does not start $starts: $text"
  ! grep -q /usr/lib <<<"$text" || fail "$entry names a path under /usr/lib: $text"
done

# The program unpacked without the picker, run by an ordinary user on Xvfb.
make_home "$work"
data=$(data_folder "$work")
mkdir -p "$data"
local_settings >"$data/Wallpaper.ini"
chown -R "$user:" "$work/home" "$work/run"
as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
"${as_user[@]}" Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n1 "$work/display")
mirevo() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" HOME="$work/home" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" MIREVO_DESKTOP=x11 "$root/usr/bin/mirevo" "$@"
}
path_of() { sed -n 's/^path: //p' <<<"$1"; }

[ -z "$(instance_pids)" ] || fail "an instance ran before the test"
started=$(date +%s%N)
mirevo --next >"$work/next.out" 2>&1 || fail "mirevo --next with no instance failed: $(cat "$work/next.out")"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed_ms" -le 3000 ] || fail "mirevo --next took $elapsed_ms ms with no instance"
[ -n "$(instance_pids)" ] || fail "no instance runs after mirevo --next"
status=$(mirevo --status) || fail "--status failed: $status"
first=$(path_of "$status")
[[ "$first" == "$root/usr/share/mirevo/wallpaper/"*.jpg ]] || fail "--status names no shipped picture: $status"
grep -q '^Wallpaper=.' "$data/registry.ini" || fail "the desktop was given no wallpaper: $(cat "$data/registry.ini")"
mirevo --next || fail "the second --next failed"
second=$(path_of "$(mirevo --status)")
[ -n "$second" ] && [ "$second" != "$first" ] || fail "--next left the picture at $first"
echo "mirevo --next started the instance in $elapsed_ms ms and changed the picture ($first, then $second)"

# An installed copy writes no file-manager entries into the home.
for folder in "${user_entry_folders[@]}"; do
  [ ! -e "$work/home/$folder" ] || fail "the program wrote $folder: $(find "$work/home/$folder")"
done

for pid in $(instance_pids); do kill -TERM "$pid"; done
for _ in $(seq 100); do [ -z "$(instance_pids)" ] && break; sleep 0.1; done
[ -z "$(instance_pids)" ] || fail "the instance did not end on SIGTERM"

# No display: the verb says so and exits 1 instead of starting anything.
set +e
message=$("${as_user[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run" "$root/usr/bin/mirevo" --next 2>&1)
code=$?
set -e
[ "$code" -eq 1 ] || fail "mirevo --next without a display exited $code: $message"
grep -q 'no display' <<<"$message" || fail "mirevo --next without a display said: $message"
[ -z "$(instance_pids)" ] || fail "mirevo --next without a display started an instance"

# With the picker package, the picker program finds everything it links.
dpkg-deb -x "$picker" "$root"
missing=$(ldd "$root/usr/lib/mirevo/mirevo-picker" | grep 'not found' || true)
[ -z "$missing" ] || fail "the picker lacks libraries: $missing"
echo "packages $(basename "$deb") and $(basename "$picker") checked and run unpacked as $user"
