#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVO_WERROR=ON
cmake --build build -j2
cd build
ctest -j2 --output-on-failure --timeout 300
