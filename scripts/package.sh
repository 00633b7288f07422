#!/usr/bin/env bash
# Builds the Debian packages mirevo and mirevo-picker with dpkg-buildpackage, from a copy of
# the tree (the worktree and its build/ folder stay as they are), after installing the build
# dependencies that debian/control names. Usage: scripts/package.sh OUTDIR
# With CMAKE_CXX_COMPILER_LAUNCHER (and CMAKE_C_COMPILER_LAUNCHER) set in the environment,
# e.g. to ccache, CMake takes them from there.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends build-essential devscripts debhelper lintian equivs fakeroot
# The Build-Depends, through a package that depends on them (it stays installed, so that
# apt-get autoremove does not take them).
work=$(mktemp -d)
trap 'rm -rf "$work" "${build:-}"' EXIT
(cd "$work" && mk-build-deps "$source_dir/debian/control" >/dev/null)
$SUDO apt-get install -y --no-install-recommends "$work"/mirevo-build-deps_*.deb

# debhelper gives the build a home of its own: a compiler cache is named outright, or each
# build would start an empty one there.
if [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache --get-config cache_dir)}
  export CCACHE_DIR
fi

# A copy of what git tracks, plus what is not committed yet, without any build folder, at the
# same path every time, so that a compiler cache finds the last build's objects (the paths
# are part of the compile lines).
build=${XDG_CACHE_HOME:-$HOME/.cache}/mirevo-package
tree=$build/mirevo
rm -rf "$build"
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard \
  | while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done \
  | xargs -0 cp --parents -t "$tree")
(cd "$tree" && dpkg-buildpackage -us -uc -b -j"$(nproc)")
for file in "$build"/*.deb "$build"/*.buildinfo "$build"/*.changes; do
  if [ -e "$file" ]; then cp "$file" "$out/"; fi
done
ls "$out"/*.deb
