#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds everything and runs every test; then
# builds the Debian packages, judges them with lintian and hardening-check, and runs them
# unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVO_WERROR=ON
cmake --build build -j2
(cd build && ctest -j2 --output-on-failure --timeout 300)

packages=$(mktemp -d)
trap 'rm -rf "$packages"' EXIT
bash scripts/package.sh "$packages"
bash scripts/check-packages.sh "$packages"
(cd build && MIREVO_PACKAGE_DIR=$packages ctest -R '^install\.debian_package$' --output-on-failure --timeout 300)
