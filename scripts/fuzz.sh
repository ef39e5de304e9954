#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for [seconds] (60 by
# default), its corpus seeded from data/ and the built resources. Every crash,
# hang or runaway input found is copied to fuzz/crashes/<harness>/, which
# ./test.sh replays in the ordinary build (test FuzzCrashesReplay).
#   scripts/fuzz.sh [seconds] [harness...]      e.g. scripts/fuzz.sh 60 xml ogg
# With --check <dir> it only configures the fuzz build in <dir> and compiles
# one library and one harness: the test FuzzBuildCompiles runs it, so that a
# change to the build's shortcuts (shared precompiled headers, unity batches)
# cannot break the fuzz build unnoticed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

have_clang() {
  command -v clang++ >/dev/null && dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "ok installed"
}
# The flags scripts/fuzz.sh builds with, in build directory $1.
configure() {
  local generator=()
  if [ ! -e "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
  CC=clang CXX=clang++ cmake "${generator[@]}" -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
    -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
}

if [ "${1:-}" = --check ]; then
  check=${2:?usage: scripts/fuzz.sh --check <build-dir>}
  if ! have_clang; then
    echo "fuzz.sh --check: clang or its fuzzer runtime (libclang-rt-dev) is missing; scripts/install-deps.sh installs them" >&2
    exit 1
  fi
  configure "$check"
  harness=$(cd fuzz && ls fuzz_*.cpp | head -n 1)
  # The engine library compiles against the shared precompiled headers (when
  # the build shares them); the harness object is built as fuzz.sh builds it.
  target=fuzz/CMakeFiles/${harness%.cpp}.dir/$harness.o
  if ! grep -q Ninja "$check/CMakeCache.txt"; then
    target=${harness%.cpp}
  fi
  cmake --build "$check" -j"${FUZZ_JOBS:-2}" --target velmora_engine "$target"
  echo "fuzz.sh --check: the fuzz build configures; velmora_engine and $harness compile"
  exit 0
fi

seconds=${1:-60}
shift || true

# clang and its fuzzer runtime (a machine may have the one without the other).
if ! have_clang; then
  echo "Installing clang"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  lock=(-o DPkg::Lock::Timeout=600)
  $sudo_cmd apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${lock[@]}" install -y -qq clang libclang-rt-dev
fi
./scripts/install-deps.sh

build=$root/build-fuzz
configure "$build"
cmake --build "$build" -j"${FUZZ_JOBS:-4}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
export VELMORA_RESDIR=$build/res
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

res=$build/res
# A profile and options written by a headless game, saved on its second day.
played=$build/played
if [ ! -s "$played/profiles.xml" ]; then
  rm -rf "$played" && mkdir -p "$played"
  "$build/tools/autoplay/autoplay" --level 0 --seats 2 --seed 1 --no-draw --user "$played" --stop-at-day 2 \
    >/dev/null 2>&1 || true
fi
# Seeds: the files each loader reads in the game.
seeds() {
  case "$1" in
    profiles|savedgame) find "$played" -name 'profiles.xml' ;;
    options)   find "$played" -name 'options.xml' ;;
    level)     find data/levels -name '*.xml' ;;
    gamedata)  printf '%s\n' data/gameplay.xml data/data/vehicles.xml data/products.xml data/competitors.xml \
                 data/data/cards.xml data/data/events.xml data/data/mission.xml ;;
    xml)       find data "$res/data" -name '*.xml' ;;
    layout)    find data/Layouts -name '*.xml' ;;
    font)      find "$res/fonts" -name '*.fnt' ;;
    particles) find data -path '*particles*' -name '*.xml' ;;
    imageside) find data -name '*.txt' ! -name '_fonts.txt' ;;
    local)     find data -path '*data/*' \( -name 'local*.xml' -o -name 'strings.xml' \) ;;
    ogg)       find "$res/sounds" -name '*.ogg' -size -200k ;;
    resolver)  printf '%s\n' data/start.xml Data/START.XML ../../etc/passwd '/tmp/x' 'a//b/./c/../d' '*.xml' 'data/*' ;;
  esac
}

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do n=$(basename "$f" .cpp); harnesses+=("${n#fuzz_}"); done
fi

failed=()
for h in "${harnesses[@]}"; do
  corpus=$build/corpus/$h
  found=$build/found/$h
  mkdir -p "$corpus" "$found"
  i=0
  while IFS= read -r s; do
    i=$((i + 1))
    if [ "$h" = resolver ]; then printf '%s' "$s" > "$corpus/seed$i"; continue; fi
    # The side-file harnesses take a leading byte that picks the kind of file.
    case "$h" in
      gamedata)  { printf "\\x$(printf %02x $((i - 1)))"; cat "$s"; } > "$corpus/seed$i" ;;
      imageside) { printf '\x00'; cat "$s"; } > "$corpus/seed${i}a"; { printf '\x02'; cat "$s"; } > "$corpus/seed${i}b" ;;
      local)     { printf '\x00'; cat "$s"; } > "$corpus/seed${i}a"; { printf '\x01'; cat "$s"; } > "$corpus/seed${i}b" ;;
      *)         cp "$s" "$corpus/seed$i" ;;
    esac
  done < <(seeds "$h")
  if [ "$h" = options ]; then printf '<options musicVol="0.5" soundVol="1" fullscreen="0" vsync="1" hightRes="1"/>' > "$corpus/seed0"; fi
  echo "== fuzz_$h: ${seconds}s, $(ls "$corpus" | wc -l) inputs in the corpus"
  # A saved game starts the whole program on its first input; a level map
  # loads a city's pictures and draws it (a real city takes seconds here).
  limit=10
  [ "$h" = level ] && limit=60
  [ "$h" = savedgame ] && limit=180
  if ! (cd "$found" && "$build/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout="$limit" -report_slow_units="$limit" -rss_limit_mb=2048 \
          -max_len=65536 -print_final_stats=1 "$corpus" 2>&1 | tail -n 25); then
    failed+=("$h")
  fi
  shopt -s nullglob
  for c in "$found"/crash-* "$found"/timeout-* "$found"/oom-* "$found"/leak-* "$found"/slow-unit-*; do
    mkdir -p "fuzz/crashes/$h"
    cp "$c" "fuzz/crashes/$h/"
    echo "kept fuzz/crashes/$h/$(basename "$c")"
    failed+=("$h")
  done
  shopt -u nullglob
  rm -f "$found"/crash-* "$found"/timeout-* "$found"/oom-* "$found"/leak-* "$found"/slow-unit-*
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (kept under fuzz/crashes/)" >&2
  exit 1
fi
echo "fuzz.sh: every harness ran ${seconds}s without a finding"
