#!/usr/bin/env bash
# Installs what is needed, builds Mirevo and starts it from the runnable program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
exec ./build/bin/Mirevo "$@"
