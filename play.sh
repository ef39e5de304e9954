#!/usr/bin/env bash
# Installs what is missing, builds a release build in build/ and starts the game.
set -euo pipefail
trap 'echo "play.sh: failed (line $LINENO)" >&2' ERR
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/velmora "$@"
