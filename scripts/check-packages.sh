#!/usr/bin/env bash
# Judges the Debian packages in DIR as a maintainer would: lintian with no error and no
# warning at its default level (overrides live in debian/*.lintian-overrides), and
# hardening-check on every ELF file in them with no failure (control-flow protection aside,
# see below). Usage: scripts/check-packages.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$1
debs=("$dir"/mirevo_*.deb "$dir"/mirevo-picker_*.deb)
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || { echo "FAIL: $deb is missing" >&2; exit 1; }
done

echo "lintian ${debs[*]}"
lintian --fail-on error,warning "${debs[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checked=0
for deb in "${debs[@]}"; do
  root=$work/$(basename "$deb" .deb)
  dpkg-deb -x "$deb" "$root"
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    checked=$((checked + 1))
    # Control-flow protection is left out: Debian 12's dpkg-buildflags has no such feature, and
    # its C library's start files lack the IBT/SHSTK note, so even a program built with
    # -fcf-protection is reported without it.
    if ! hardening-check --nocfprotection "$file"; then
      failed=1
    fi
  done < <(find "$root" -type f -print0)
done
[ "$checked" -gt 0 ] || { echo "FAIL: no ELF file in the packages" >&2; exit 1; }
[ "$failed" -eq 0 ] || { echo "FAIL: hardening-check failed" >&2; exit 1; }
echo "lintian clean and $checked ELF files hardened"
