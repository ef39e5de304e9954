#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on) in build-test/
# and runs every test headless.
set -euo pipefail
trap 'echo "test.sh: failed (line $LINENO)" >&2' ERR
cd "$(dirname "$0")"
./scripts/install-deps.sh
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export SDL_FRAMEBUFFER_ACCELERATION=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)
# Ninja for a new build directory (one made before keeps its generator).
generator=()
if [ ! -e build-test/CMakeCache.txt ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake "${generator[@]}" -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 300 --no-tests=error
