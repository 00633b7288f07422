#!/usr/bin/env bash
# The Debian package made by CPack from this build folder (nothing is built again): its file
# list, its dependencies found by dpkg-shlibdeps, maintainer scripts that cannot touch the
# user's files, and a copy unpacked with `dpkg -x` that starts in a temporary home, changes
# the wallpaper and quits cleanly. Argument: the build folder.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(dirname "$0")
source "$here/installed-copy.sh"
for tool in "${CPACK:-cpack}" dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
program_pid=
cleanup() {
  [ -z "$program_pid" ] || kill -KILL "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && "${CPACK:-cpack}" -G DEB --config CPackConfig.cmake -B "$work/out") >"$work/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: $(ls "$work/out")"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb")
for file in "${installed_files[@]}"; do
  grep -Eq " \./usr/$file(/| |$)" <<<"$contents" || fail "the package lacks /usr/$file"
done
grep -q ' \./usr/bin/mirevo -> \.\./lib/mirevo/Mirevo$' <<<"$contents" || fail "/usr/bin/mirevo is not the link to the program"
outside=$(awk '{print $6}' <<<"$contents" | grep -v '^\./$' | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libssl3 libqt6sql6-sqlite; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q qt6-image-formats-plugins <<<"$recommends" || fail "Recommends lacks qt6-image-formats-plugins: $recommends"
# CPack adds an ldconfig call for libraries under /usr/lib; any other command in a maintainer
# script could reach the user's files.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config; do
  [ -e "$work/control/$script" ] || continue
  commands=$(grep -Ev '^\s*(#.*)?$' "$work/control/$script" | sed 's/^\s*//' \
    | grep -Fxv -e 'set -e' -e 'if [ "$1" = "configure" ]; then' -e 'if [ "$1" = "remove" ]; then' -e ldconfig -e fi \
    || true)
  [ -z "$commands" ] || fail "the $script script does more than run ldconfig: $commands"
done

dpkg -x "$deb" "$work/root"
make_home "$work"
data=$(data_folder "$work")
mkdir -p "$data"
local_settings >"$data/Wallpaper.ini"
applied() { grep -q '^Wallpaper=.' "$data/registry.ini" 2>/dev/null; }
run_program "$work" "$work/root/usr/bin/mirevo"
wait_for 60 applied || fail "the unpacked copy applied no wallpaper; log: $(cat "$work/program.log")"
quit_program "$work"
echo "package $(basename "$deb") checked and run unpacked"
