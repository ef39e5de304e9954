#!/usr/bin/env bash
# Installs what is missing, builds a release build in build/ and starts the game.
# A later launch skips the package check and the configure step (each takes
# seconds) and only rebuilds what changed; delete build/ to start over.
set -euo pipefail
trap 'echo "play.sh: failed (line $LINENO)" >&2' ERR
cd "$(dirname "$0")"
# Stamped once the packages were checked; a newer package list checks again.
stamp=build/.deps-checked
if [ ! -e build/CMakeCache.txt ] || [ ! "$stamp" -nt scripts/install-deps.sh ]; then
  ./scripts/install-deps.sh
fi
if [ ! -e build/CMakeCache.txt ]; then
  # Ninja for a new build directory (one made before keeps its generator).
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake "${generator[@]}" -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
fi
touch "$stamp"
# Quick when nothing changed; a changed CMakeLists.txt configures again here.
cmake --build build -j"$(nproc)"
exec ./build/velmora "$@"
